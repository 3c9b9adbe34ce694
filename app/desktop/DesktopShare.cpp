/*
 * Hands a share text to the clipboard and a web address to an outside program. Neither waits for
 * what the player does next: a share reports its result through the executor, and Open returns
 * once the address is refused or the program has started or failed to start.
 */
#include "DesktopShare.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/services/MainThreadExecutor.h"

extern char** environ;

namespace tp {

ClipboardShareSheet::ClipboardShareSheet(MainThreadExecutor& executor) : executor_(executor) {}

void ClipboardShareSheet::Share(const ShareRequest& request, ShareCallback done) {
    std::string whole = request.text;
    // The line break goes in only between two parts: "Hi" and a link give two lines, a link alone
    // stays one.
    if (!request.url.empty()) whole += (whole.empty() ? "" : "\n") + request.url;
    const bool copied = SDL_SetClipboardText(whole.c_str()) == 0;
    if (!copied) Log::Warning(std::string("share: the clipboard refused the text: ") + SDL_GetError());
    if (done)
        executor_.Post([done = std::move(done), copied] {
            if (copied)
                done(ShareResult::Unknown, "clipboard");  // whether it is pasted anywhere cannot be known
            else
                done(ShareResult::NotShared, std::string());
        });
}

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("url opener: refused an address that is not a plain http(s) link");
        return false;
    }
    std::vector<char*> argv{program_.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error code instead of setting errno.
    if (const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
        error != 0) {
        Log::Warning("url opener: cannot start " + program_ + " (error " + std::to_string(error) + ")");
        return false;
    }
    // waitpid blocks until the handler exits, so it runs off the calling thread; pid is captured
    // by value because Open may return first.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace tp
