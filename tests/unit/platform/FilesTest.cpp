// The data folder's file calls as a hostile folder treats them: links planted under the names the game
// writes, a FIFO, a device and oversized files under the names it reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/JsonLinesSink.h"
#include "platform/services/LocalServices.h"
#include "platform/storage/Files.h"
#include "support/TestFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// What a write does to the folder; `path` is the file it names.
struct LinkCase {
    const char* name;
    const char* linkName;  // planted as a link to a file outside the folder
    bool (*write)(const std::string& path);
    const char* path;
    bool mayReplaceTheLink;  // an atomic replace swaps the link itself for a regular file
};

const LinkCase kLinkCases[] = {
    {"the record's temporary file", "sav.tmp",
     [](const std::string& p) { return Files::WriteAtomic(p, "record"); }, "sav", true},
    {"the record file itself", "sav", [](const std::string& p) { return Files::WriteAtomic(p, "record"); },
     "sav", true},
    {"the analytics log", kAnalyticsLogFile, [](const std::string& p) { return Files::AppendLine(p, "{}"); },
     kAnalyticsLogFile, false},
    {"the engine analytics log", kEngineAnalyticsLogFile,
     [](const std::string& p) { return JsonLinesSink(p, {}).Write("event", Json::object()); },
     kEngineAnalyticsLogFile, false},
};

TEST(DataFolderFiles, NoWriteFollowsALinkOutOfTheFolder) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        test::TestFolder folder, outside;
        outside.Write("target", "outside, untouched");
        fs::create_symlink(outside / "target", folder / c.linkName);
        const bool wrote = c.write(folder / c.path);
        std::ifstream in(outside / "target", std::ios::binary);
        const std::string target((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(target, "outside, untouched");
        if (c.mayReplaceTheLink) {
            EXPECT_TRUE(wrote);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / c.path)));
            EXPECT_EQ(Files::ReadAll(folder / c.path), "record");
        } else {
            EXPECT_FALSE(wrote);
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / c.linkName)));
        }
    }
}

TEST(DataFolderFiles, ATemporaryFileIsNeverLeftBehind) {
    test::TestFolder folder;
    ASSERT_TRUE(Files::WriteAtomic(folder / "sav", "one"));
    Files::SetWriteFaultHook([](const std::string& step) { return step != "rename"; });
    EXPECT_FALSE(Files::WriteAtomic(folder / "sav", "two"));
    Files::SetWriteFaultHook({});
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "sav");
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(Files::ReadAll(folder / "sav"), "one");
}

// Reading returns at once, with nothing, for anything but a regular file within the cap.
TEST(DataFolderFiles, OnlyRegularFilesWithinTheCapAreRead) {
    test::TestFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_directory(folder / "folder");
    folder.Write("small", "12345");
    EXPECT_FALSE(Files::ReadAll(folder / "fifo")) << "a FIFO without a writer";
    EXPECT_FALSE(Files::ReadAll(folder / "zero")) << "a link to an endless device";
    EXPECT_FALSE(Files::ReadAll("/dev/zero"));
    EXPECT_FALSE(Files::ReadAll(folder / "folder"));
    EXPECT_FALSE(Files::ReadAll(folder / "missing"));
    EXPECT_FALSE(Files::ReadAll(folder / "small", 4)) << "over the cap";
    EXPECT_EQ(Files::ReadAll(folder / "small", 5), "12345");
    // A FIFO under a log's name is not written either (opening it would wait for a reader).
    ASSERT_EQ(::mkfifo((folder / kAnalyticsLogFile).c_str(), 0600), 0);
    EXPECT_FALSE(Files::AppendLine(folder / kAnalyticsLogFile, "{}"));
}

}  // namespace
}  // namespace tp
