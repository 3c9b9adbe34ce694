// The desktop's share sheet and URL opener on the real things: SDL's clipboard (the dummy video driver keeps
// one of its own) and a real handler program started from PATH's place, which writes down the arguments it
// was given.
#if __has_include("DesktopShare.h")
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "DesktopShare.h"
#include "platform/services/MainThreadExecutor.h"
#include "support/TestFolder.h"

namespace tp {
namespace {

// These tests call the two desktop services and look at what they leave outside the program: the
// text on SDL's clipboard and the file a small shell script writes when it is started. Sharing
// hands its outcome to the executor, so the callback runs only inside RunPending. Opening a link
// starts a separate process, so the test polls for the script's file; a refused link returns false
// and must start nothing.
TEST(ClipboardShareSheet, PutsTheTextAndLinkOnTheClipboardAndSaysSo) {
    // SDL picks the video driver during initialisation, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    MainThreadExecutor executor;
    ClipboardShareSheet sheet(executor);
    ShareRequest request;
    request.title = "Tilepath";
    request.text = "Tilepath\n\nPlay Store: https://example.org/a";
    request.url = "https://example.org/b";
    int calls = 0;
    // Starts at a value other than the expected one, so the check below proves that the callback
    // set it.
    ShareResult result = ShareResult::Shared;
    std::string target;
    sheet.Share(request, [&](ShareResult r, const std::string& t) {
        ++calls;
        result = r;
        target = t;
    });
    EXPECT_EQ(calls, 0) << "the outcome comes on the main thread's next pass";
    executor.RunPending();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, ShareResult::Unknown);
    EXPECT_EQ(target, "clipboard");
    char* text = SDL_GetClipboardText();
    ASSERT_NE(text, nullptr);
    // The text comes first, then the link on its own line; the title is left out.
    EXPECT_EQ(std::string(text), request.text + "\n" + request.url);
    // SDL hands out an allocated copy that the caller must release with SDL_free.
    SDL_free(text);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A handler that writes how many arguments it got and each of them, one a line.
std::string FakeHandler(const test::TestFolder& folder) {
    // The script writes to a temporary name and then renames it, so a reader polling for the final
    // name never sees half a file.
    const std::string path = folder / "open-handler";
    std::ofstream(path)
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

std::string WaitForFile(const std::string& path) {
    // Waits at most about five seconds (500 times 10 ms); after that a missing file reads as an
    // empty string.
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DesktopUrlOpener, HandsAPlainLinkToTheHandlerAsItsOneArgument) {
    test::TestFolder folder;
    DesktopUrlOpener opener(FakeHandler(folder));
    // A shell would cut this link at the "&"; the count of 1 in the result shows that it arrived
    // whole.
    const std::string url = "https://example.org/app?id=io.tilepath&ref=menu";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(WaitForFile(folder / "open-handler.args"), "1\n" + url + "\n");
}

TEST(DesktopUrlOpener, RefusesWhatIsNoPlainLinkAndAMissingHandler) {
    test::TestFolder folder;
    DesktopUrlOpener opener(FakeHandler(folder));
    for (const char* hostile : {"https://example.org/$(touch x)", "file:///etc/passwd", "-e https://x.org",
                                "https://example.org/ a", "javascript:alert(1)"}) {
        SCOPED_TRACE(hostile);
        EXPECT_FALSE(opener.Open(hostile));
    }
    // That something does not happen cannot be polled for, so a wrongly started handler gets a
    // moment to write its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(folder / "open-handler.args")) << "the handler never ran";
    DesktopUrlOpener missing(folder / "no-such-handler");
    // The link itself is fine, so the false can only come from the handler that cannot be started.
    EXPECT_FALSE(missing.Open("https://example.org/"));
}

}  // namespace
}  // namespace tp
#endif
