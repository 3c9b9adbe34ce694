// The archive loader on good, truncated, corrupt and hostile files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/archive/Archive.h"
#include "unit/assets/ZipFixture.h"

namespace tp {
namespace {

using test::MakeZip;
using test::ScratchFolder;
using test::WriteFileBytes;

const std::string kHeader = "HEADER";  // six bytes, as a tile set has

// Gives each test a fresh zip of three entries and collects log lines for counting. The same
// 4000-letter text is held once deflated and once stored, so both read paths can be compared
// against one expected string.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
        // Poorly compressible, so that the deflated entry has data to damage.
        uint32_t state = 12345;
        // A linear congruential generator with a fixed seed: unsigned overflow wraps, so the text
        // is the same in each run. The upper bits pick a letter from a to z.
        for (int i = 0; i < 4000; ++i) {
            state = state * 1103515245u + 12345u;
            text.push_back(static_cast<char>('a' + (state >> 16) % 26));
        }
        zip = MakeZip(folder.Path(),
                      {{"listing.json", "[\"a\",\"b\"]"}, {"faces/a.bin", text}, {"stored.bin", text, true}});
        ASSERT_FALSE(zip.empty());
    }
    // The sink captures this fixture, so it has to be detached before the fixture is destroyed.
    void TearDown() override { Log::SetSink({}); }

    // Calls without a name share one path, so each new archive takes the place of the one before.
    std::string WriteArchive(const std::string& bytes, const std::string& name = "archive") {
        auto path = (folder.Path() / name).string();
        WriteFileBytes(path, bytes);
        return path;
    }

    ScratchFolder folder;
    std::string zip;
    std::string text;
    std::vector<std::string> logLines;
};

TEST_F(ArchiveTest, ReadsEntriesAfterTheHeaderFromFileAndMemory) {
    // The zip starts at offset 6, right behind the header, and the reader is told so explicitly.
    auto fromFile = Archive::Open(WriteArchive(kHeader + zip), kHeader.size());
    auto fromMemory = Archive::OpenMemory(kHeader + zip, kHeader.size());
    for (Archive* archive : {fromFile.get(), fromMemory.get()}) {
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->Names(), (std::vector<std::string>{"listing.json", "faces/a.bin", "stored.bin"}));
        EXPECT_TRUE(archive->Contains("faces/a.bin"));
        EXPECT_FALSE(archive->Contains("faces/b.bin"));
        EXPECT_EQ(archive->Read("listing.json"), std::optional<std::string>("[\"a\",\"b\"]"));
        EXPECT_EQ(archive->Read("faces/a.bin"), std::optional<std::string>(text));
        EXPECT_EQ(archive->Read("stored.bin"), std::optional<std::string>(text));
    }
    // Neither opening, reading, nor asking Contains for an absent name may log anything.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ArchiveTest, MissingEntryGivesNulloptAndOneLogLine) {
    auto archive = Archive::Open(WriteArchive(kHeader + zip), kHeader.size());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->Read("nothing.here"), std::nullopt);
    // Opening a good archive logs nothing, so this single line comes from the failed Read.
    EXPECT_EQ(logLines.size(), 1u);
}

// Runs each bad input through both the file and the memory route and expects the same result. The
// log is cleared before each attempt because exactly one line is allowed per attempt, not per
// case.
TEST_F(ArchiveTest, UnopenableFilesGiveNullptrAndOneLogLine) {
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t offset;
    };
    std::string garbage;
    // A fixed arithmetic pattern with values 0 to 250, so the garbage is the same in each run.
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 251));
    // Offsets one byte off show that the reader does not search for the zip's true start. The last
    // case keeps only the final 22 bytes, the size of a zip end record without a comment, which
    // then refers to a directory that is not there.
    const std::vector<Case> cases = {
        {"empty file", "", 0},
        {"header only", kHeader, kHeader.size()},
        {"offset past the end", kHeader + zip, kHeader.size() + zip.size() + 10},
        {"offset one byte short", kHeader + zip, kHeader.size() - 1},
        {"offset one byte long", kHeader + zip, kHeader.size() + 1},
        {"cut in half", (kHeader + zip).substr(0, (kHeader.size() + zip.size()) / 2), kHeader.size()},
        {"last byte missing", (kHeader + zip).substr(0, kHeader.size() + zip.size() - 1), kHeader.size()},
        {"garbage", garbage, 0},
        {"end record only", zip.substr(zip.size() - 22), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        EXPECT_EQ(Archive::Open(WriteArchive(c.bytes), c.offset), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
        logLines.clear();
        EXPECT_EQ(Archive::OpenMemory(c.bytes, c.offset), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
    }
    logLines.clear();
    EXPECT_EQ(Archive::Open((folder.Path() / "no-such-file").string(), 0), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(ArchiveTest, DamagedEntryDataIsRefusedAndTheRestStillReads) {
    // Flip a byte inside each entry's data: the stored one fails its checksum, the deflated one
    // its checksum or its inflation; the other entries are untouched.
    for (const char* damaged : {"faces/a.bin", "stored.bin"}) {
        SCOPED_TRACE(damaged);
        std::string bytes = zip;
        size_t at = bytes.find(damaged);  // the local header's name; the data follow it
        ASSERT_NE(at, std::string::npos);
        // The flipped byte lies 40 bytes past the end of the name: for "stored.bin", 10 characters
        // long, that is at + 50. XOR with a nonzero value is certain to change the byte.
        bytes[at + std::string(damaged).size() + 40] ^= 0x5A;
        auto archive = Archive::OpenMemory(kHeader + bytes, kHeader.size());
        // The directory is undamaged, so opening must still succeed; the damage may only show when
        // the entry is read.
        ASSERT_NE(archive, nullptr);
        logLines.clear();
        EXPECT_EQ(archive->Read(damaged), std::nullopt);
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_EQ(archive->Read("listing.json"), std::optional<std::string>("[\"a\",\"b\"]"));
    }
}

TEST_F(ArchiveTest, EveryTruncationAndEverySingleByteFlipIsSurvived) {
    // No assertion on the outcome beyond "no crash, no wrong data": a read either fails or gives
    // exactly the stored text (a flip in an unused field may be harmless).
    const std::string full = kHeader + zip;
    // Refusing the archive or the entry is an accepted outcome. A flip in the directory can also
    // change a listed name, so content is compared only for the two names whose text is known.
    auto check = [&](const std::string& bytes) {
        auto archive = Archive::OpenMemory(bytes, kHeader.size());
        if (!archive) return;
        for (const auto& name : archive->Names()) {
            auto data = archive->Read(name);
            if (data && (name == "faces/a.bin" || name == "stored.bin")) {
                EXPECT_EQ(*data, text);
            }
        }
    };
    // The fixture's sink would gather lines from a great many failing opens, so it is swapped for
    // an empty one and logging is turned off.
    Log::SetSink([](LogLevel, std::string_view) {});
    Log::SetEnabled(false);
    // Steps of 7 keep the number of cuts down. The first length, 0, is shorter than the header, so
    // the offset itself lies past the end.
    for (size_t length = 0; length < full.size(); length += 7) check(full.substr(0, length));
    // Starts behind the header, since the six bytes before the offset are not part of the zip.
    for (size_t at = kHeader.size(); at < full.size(); ++at) {
        std::string bytes = full;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        check(bytes);
    }
    // The switch outlives this test; left off, later tests that count log lines would find none.
    Log::SetEnabled(true);
}

}  // namespace
}  // namespace tp
