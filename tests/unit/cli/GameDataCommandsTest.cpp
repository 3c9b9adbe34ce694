// tilepath-cli's game-data subcommands, run as the built binary (the CMake build puts it in
// tools/ beside tests/; TILEPATH_CLI overrides the path).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "SqlitePreferences.h"
#include "game_data/Crypt.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/storage/Preferences.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Each test starts the command-line binary as a child process and compares its exit code and
// output with what the game's own classes, linked into the test, give for the same input. The
// fixture makes a scratch folder per test and keeps the data folder as a subfolder of it, so the
// redirected streams stay out of the data files being checked. Tests put catalogues, records or
// damaged stores there before the run, and those for the record command compare the folder's
// content before and after. Without the environment override the binary is found from the test
// program's own location through /proc.
std::string CliPath() {
    if (const char* p = std::getenv("TILEPATH_CLI")) return p;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "tilepath-cli")
        .string();
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Result {
    // Stays apart from real exit codes, which run from 0 to 255; Run also sets -1 when the status
    // is not a normal exit.
    int code = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path dataDir;

    void SetUp() override {
        // The process id separates test programs running at once and the counter separates tests
        // within one program: process 4321 gets names ending in 4321-0, 4321-1 and so on.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("tilepath-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a run that was killed before TearDown may have left a
        // folder of this name.
        fs::remove_all(dir);
        dataDir = dir / "data";
        fs::create_directories(dataDir);
        // A fatal failure here skips the test body, so a missing binary is reported once instead
        // of as a string of odd exit codes.
        ASSERT_TRUE(fs::exists(CliPath())) << "build tilepath-cli first: " << CliPath();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the binary with the arguments (no shell words in them) and the given stdin.
    Result Run(const std::string& args, const std::string& input = "") {
        // The unnamed stream closes at the end of this statement, so the input is fully on disk
        // before the shell opens it.
        std::ofstream(dir / "in", std::ios::binary) << input;
        // The paths are quoted against spaces, but the arguments go in bare so that the shell
        // splits them: "level --level 3" arrives as three arguments.
        const std::string cmd = "'" + CliPath() + "' " + args + " <'" + (dir / "in").string() + "' >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        Result r;
        // system() gives a wait status, not the exit code: on Linux an exit with 2 comes back as
        // 512, from which the macro takes the 2.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(dir / "out");
        r.err = Slurp(dir / "err");
        return r;
    }
    std::string Data() const { return "--data-dir '" + dataDir.string() + "'"; }
};

// A closing newline adds no empty last element: "a\nb\n" gives two lines. The line count and the
// use of back() below depend on that.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(CliTest, EncryptAndDecryptUseTheBuildsCipher) {
    const std::string text = "{\"levelDataArr\":[]}\n";
    const Result enc = Run("encrypt", text);
    ASSERT_EQ(enc.code, 0) << enc.err;
    // Two separate encryptions must agree byte for byte, so the cipher text may hold nothing
    // random, and the tool may not end it with a newline.
    EXPECT_EQ(enc.out, Crypt::Encrypt(text));

    // The added newline is what a text file or a pipe commonly leaves at the end; decrypt has to
    // ignore it.
    const Result dec = Run("decrypt", enc.out + "\n");
    ASSERT_EQ(dec.code, 0) << dec.err;
    EXPECT_EQ(dec.out, text);

    const Result padded = Run("decrypt --keep-padding", enc.out);
    ASSERT_EQ(padded.code, 0);
    EXPECT_EQ(padded.out, *Crypt::Decrypt(enc.out));
    // The text is 20 bytes, not a multiple of 16, so this check would fail if the padding had been
    // stripped.
    EXPECT_EQ(padded.out.size() % 16, 0u);
}

TEST_F(CliTest, DecryptOfBadInputFailsCleanly) {
    // The last two are well-formed base64, but their lengths stand for only three bytes and one
    // byte, less than one 16-byte block, so they have to fail after the base64 step.
    for (const char* input : {"not base64 at all", "QUJD", "QQ=="}) {
        const Result r = Run("decrypt", input);
        EXPECT_NE(r.code, 0) << input;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("decrypt"), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, LevelPrintsTheCatalogueRecordWithAllSevenKeys) {
    const auto doc = LevelCatalogue::ReadDocument(LevelCatalogue::BuiltInText(GameMode::Classic));
    // Both the document and its array are optional; they are checked before the array is indexed
    // below.
    ASSERT_TRUE(doc && doc->levelDataArr);
    const Result r = Run("level --mode classic --level 100");
    ASSERT_EQ(r.code, 0) << r.err;
    // Level numbers are plain indexes from zero, so level 100 is the 101st record.
    EXPECT_EQ(r.out, LevelDocument::DescribeLevel((*doc->levelDataArr)[100]) + "\n");
}

TEST_F(CliTest, LevelsGrowTheCatalogueReproduciblyWithASeed) {
    const Result a = Run("levels --mode link --from 98 --to 140 --seed 42");
    const Result b = Run("levels --mode link --from 98 --to 140 --seed 42");
    const Result c = Run("levels --mode link --from 98 --to 140 --seed 43");
    ASSERT_EQ(a.code, 0) << a.err;
    // Both ends of the range are printed: 140 - 98 + 1 = 43.
    EXPECT_EQ(Lines(a.out).size(), 43u);
    EXPECT_EQ(a.out, b.out);
    // Seeds can only matter for levels past the end of the built-in catalogue, so this also shows
    // that the range reaches generated ones.
    EXPECT_NE(a.out, c.out);
    // One lookup of a single level grows through the same draws as the range does.
    const Result single = Run("level --mode link --level 140 --seed 42");
    EXPECT_EQ(single.out, Lines(a.out).back() + "\n");
}

TEST_F(CliTest, LevelsUseTheDataFoldersCatalogueAndPool) {
    // Despite its name this file is the encrypted catalogue. It holds levels 0 and 1, so level 1
    // is read from it and level 2 has to be generated.
    std::ofstream(dataDir / "logo.png")
        << Crypt::Encrypt(R"({"levelDataArr":[{},{"assetType":9,"bombCnt":2}]})");
    const Result one = Run("level --mode link --level 1 " + Data());
    ASSERT_EQ(one.code, 0) << one.err;
    // The record sets only assetType and bombCnt; the other five keys are printed with their
    // default values.
    EXPECT_EQ(one.out,
              R"({"levelType":0,"assetType":9,"movement":0,"bombCnt":2,"maxAssetType":30,"column":6,"row":6})"
              "\n");
    // The player record's pool holds only set 3: the first generated level takes it.
    MemoryPreferences unused;
    // The preferences live in this process's memory, so the child can learn of the pool only from
    // the file that Save writes into the data folder.
    PlayerData p = PlayerData::Fresh();
    p.randomSetPoolList = std::vector<int32_t>{3};
    ASSERT_TRUE(PlayerRecordStore(unused, dataDir.string()).Save(p));
    const Result generated = Run("level --mode link --level 2 " + Data());
    ASSERT_EQ(generated.code, 0) << generated.err;
    EXPECT_NE(generated.out.find("\"assetType\":3,"), std::string::npos) << generated.out;
}

TEST_F(CliTest, RecordPrintsTheLoadedRecordWithoutSaving) {
    const Result fresh = Run("record " + Data());
    ASSERT_EQ(fresh.code, 0) << fresh.err;
    EXPECT_NE(fresh.out.find("\"openCnt\":1,"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dataDir));  // nothing written, no store created

    MemoryPreferences unused;
    PlayerData p = PlayerData::Fresh();
    p.lv(77);
    // Loading counts as one more opening, so a saved 4 is printed as 5.
    p.openCnt = 4;
    PlayerRecordStore(unused, dataDir.string()).Save(p);
    const Result loaded = Run("record " + Data());
    ASSERT_EQ(loaded.code, 0);
    const auto back = PlayerDocument::Parse(loaded.out);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lv(), 77);
    EXPECT_EQ(back->openCnt, 5u);
    EXPECT_EQ(Run("record " + Data()).out, loaded.out);  // still 5: the count was not saved
}

// Every file of a folder with its content.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keys are full paths in sorted order, so two snapshots of one folder compare equal unless a
    // file was added, removed or changed.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) out[e.path().string()] = Slurp(e.path());
    return out;
}

// A save cut short inside the preferences store leaves a journal beside it (here: another connection's open
// transaction, its database and journal copied as they stood), and the file holds an older record. The game
// rolls the journal back and loads level 9 from the store; the tool prints the same, and changes nothing.
TEST_F(CliTest, RecordReadsWhatTheGameReadsBesideAJournalLeftByASaveCutShort) {
    const fs::path live = dir / "live";
    fs::create_directories(live);
    PlayerData p = PlayerData::Fresh();
    p.lv(9);
    {
        SqlitePreferences prefs(live.string());
        ASSERT_TRUE(PlayerRecordStore(prefs, live.string()).Save(p));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((live / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA cache_size=1", nullptr, nullptr, nullptr);  // pages reach the file before commit
    // The 200000-byte blob cannot fit the one-page cache, so uncommitted pages spill into the
    // database file while the journal keeps the old ones.
    ASSERT_EQ(sqlite3_exec(db,
                           "BEGIN; UPDATE prefs SET value = 'half written' WHERE key = 'sav';"
                           "CREATE TABLE filler(x); INSERT INTO filler VALUES (zeroblob(200000));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The copy has to be made while the transaction is open, since the rollback below restores the
    // database and ends the journal.
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-journal"}) fs::copy_file(live / name, dataDir / name);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The file says level 2 and the store, once rolled back, level 9, so the printed level tells
    // which copy was read.
    p.lv(2);
    std::ofstream(dataDir / "sav", std::ios::binary) << Crypt::Encrypt(PlayerDocument::Write(p));

    const auto before = Contents(dataDir);
    const Result r = Run("record " + Data());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto printed = PlayerDocument::Parse(r.out);
    ASSERT_TRUE(printed) << r.out;
    EXPECT_EQ(printed->lv(), 9);
    EXPECT_EQ(Contents(dataDir), before);

    // This store is opened for writing and may roll the journal back on disk, so it comes after
    // the folder comparison.
    SqlitePreferences game(dataDir.string());
    EXPECT_EQ(PlayerRecordStore(game, dataDir.string(), {}, PlayerRecordStore::Access::ReadOnly).Load().lv(), 9);
}

TEST_F(CliTest, RecordWritesNothingEvenWhenTheStoredCopiesAreUnreadable) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // An empty file counts as a valid SQLite database without tables, so the last case gets past
    // opening and fails only when the table is read.
    const Case cases[] = {
        {"an unreadable file, no store",
         [](const fs::path& d) { std::ofstream(d / "sav") << "not a record"; }},
        {"an unreadable preferences entry and file",
         [](const fs::path& d) {
             {
                 SqlitePreferences prefs(d.string());
                 prefs.SetString("sav", "not a record either");
             }
             std::ofstream(d / "sav") << "not a record";
         }},
        {"a corrupt preferences store",
         [](const fs::path& d) { std::ofstream(d / "prefs.sqlite") << std::string(4096, 'x'); }},
        {"a store without its table", [](const fs::path& d) { std::ofstream(d / "prefs.sqlite"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty folder, or the files of the one before would decide its
        // result.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        c.make(dataDir);
        const auto before = Contents(dataDir);
        const Result r = Run("record " + Data());
        EXPECT_EQ(r.code, 0) << r.err;
        // The comma keeps levels such as 10 or 12 from matching; level 1 means the tool fell back
        // to a fresh record.
        EXPECT_NE(r.out.find("\"lv\":1,"), std::string::npos) << r.out;
        EXPECT_EQ(Contents(dataDir), before);
    }
}

TEST_F(CliTest, BadArgumentsAndFoldersFailWithAMessage) {
    const std::string cases[] = {
        "level --mode sideways --level 3",
        "level --mode link",
        "level --mode link --level abc",
        "level --mode link --level -1",
        "levels --mode link --from 5 --to 2",
        "levels --mode link --from 1 --to 99999999",
        "level --mode link --level 1 --data-dir '" + (dir / "missing").string() + "'",
        "record",
        "record --data-dir '" + (dir / "in").string() + "'",
        "decrypt --seed notanumber",
        "nosuchcommand",
    };
    Run("encrypt", "");  // makes the file "in" used above as a non-folder
    for (const auto& args : cases) {
        const Result r = Run(args);
        EXPECT_NE(r.code, 0) << args;
        EXPECT_FALSE(r.err.empty()) << args;
        // The C++ runtime prints this word when an exception goes uncaught, so a crash does not
        // pass for a reported error.
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace tp
