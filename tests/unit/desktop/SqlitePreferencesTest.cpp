// The desktop preferences store: the player record's first copy lives in it.
#if __has_include("SqlitePreferences.h")
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SqlitePreferences.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/Log.h"
#include "platform/storage/Files.h"
#include "support/TestFolder.h"

namespace tp {
namespace {

// The tests open the SQLite-backed store in temporary folders, close it by leaving a scope and
// open it again to see what reached the disk. In between they damage the database file, lock it
// from a second connection or copy it in the middle of a transaction, then check the values, the
// persistence flag and the files left behind. Some put the player record store on top, which saves
// to the preferences and to a file named sav, to see which copy the next load takes. The log sink
// is shared by the whole program, so each test that sets one puts an empty one back.
TEST(SqlitePreferences, ValuesPersistAcrossReopening) {
    test::TestFolder folder;
    {
        SqlitePreferences prefs(folder.path());
        ASSERT_TRUE(prefs.isPersistent());
        EXPECT_TRUE(prefs.SetString("sav", "text one"));
        EXPECT_TRUE(prefs.SetString("sav", "text two"));
        EXPECT_TRUE(prefs.SetFloat("adRevenue", 0.25f));
        EXPECT_TRUE(prefs.SetString("empty", ""));
    }
    SqlitePreferences prefs(folder.path());
    EXPECT_EQ(prefs.GetString("sav"), "text two");
    // 0.25 is exact in binary, so comparing without a tolerance is fine.
    EXPECT_EQ(prefs.GetFloat("adRevenue"), 0.25f);
    // A stored empty string is a value; only a key that was never set, as on the next line, gives
    // none.
    EXPECT_EQ(prefs.GetString("empty"), "");
    EXPECT_FALSE(prefs.GetString("missing"));
    EXPECT_TRUE(prefs.HasKey("sav"));
    prefs.DeleteKey("sav");
    EXPECT_FALSE(prefs.HasKey("sav"));
    EXPECT_FALSE(prefs.GetString("sav"));
}

TEST(SqlitePreferences, AValueOfTheOtherKindCountsAsAbsent) {
    test::TestFolder folder;
    SqlitePreferences prefs(folder.path());
    prefs.SetFloat("k", 2.0f);
    EXPECT_FALSE(prefs.GetString("k"));
    // A key holds one value of one kind: the string replaces the float, and the text "2" is not
    // converted when a float is asked for.
    prefs.SetString("k", "2");
    EXPECT_FALSE(prefs.GetFloat("k"));
    EXPECT_EQ(prefs.GetString("k"), "2");
}

// A database holding some preferences, then damaged as a disk or a foreign program damages one.
struct Damage {
    const char* name;
    std::function<void(const std::string& file)> apply;
};

void Overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
    // Opening for both reading and writing keeps the rest of the file; writing alone would empty
    // it first. The file must already exist.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(SqlitePreferences, ACorruptDatabaseIsKeptAsideAndAFreshOneStarted) {
    // With 4096-byte pages, offset 4096 is the start of the second page, and cutting at 4096 + 512
    // = 4608 leaves the first page whole with an eighth of the second. In both cases the file
    // header is still intact and the damage lies behind it.
    const Damage damages[] = {
        {"not a database at all",
         [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(4096, 'x'); }},
        {"its header overwritten", [](const std::string& f) { Overwrite(f, 0, std::string(100, '\x7f')); }},
        {"a table page overwritten",
         [](const std::string& f) { Overwrite(f, 4096, std::string(4096, '\x5a')); }},
        {"cut short", [](const std::string& f) { std::filesystem::resize_file(f, 4096 + 512); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::TestFolder folder;
        {
            SqlitePreferences prefs(folder.path());
            // 18000 bytes of values need at least five pages of 4096, so the damage done at the
            // second page and the cut both hit real content.
            for (char c : {'a', 'b', 'c'})
                prefs.SetString(std::string(1, c), std::string(6000, c));  // a few pages
        }
        damage.apply(folder / "prefs.sqlite");
        // Taken before the store opens again, because opening moves the damaged file away and puts
        // a new one under its name.
        const auto damaged = Files::ReadAll(folder / "prefs.sqlite");
        std::vector<std::string> lines;
        // The sink holds a reference to the local list, so it must be taken out before the list
        // goes out of scope. The line is copied because a string_view does not own its text.
        Log::SetSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
        {
            SqlitePreferences prefs(folder.path());
            EXPECT_TRUE(prefs.isPersistent());
            EXPECT_TRUE(prefs.SetString("music", "on"));  // durable again
        }
        Log::SetSink({});
        // The damage is reported once, at opening; the later write adds no second message.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("kept aside"), std::string::npos) << lines[0];
        EXPECT_EQ(Files::ReadAll(folder / "prefs.sqlite.unreadable"), damaged);
        SqlitePreferences next(folder.path());  // the next run keeps the preference
        EXPECT_EQ(next.GetString("music"), "on");
    }
}

TEST(SqlitePreferences, ASecondCorruptDatabaseDoesNotReplaceTheFirstKeptAside) {
    test::TestFolder folder;
    Log::SetSink([](LogLevel, std::string_view) {});
    folder.Write("prefs.sqlite", "first damaged file, long enough to be read as a header of a database");
    { SqlitePreferences prefs(folder.path()); }
    folder.Write("prefs.sqlite", "second damaged file, long enough to be read as a header of a database");
    { SqlitePreferences prefs(folder.path()); }
    Log::SetSink({});
    EXPECT_EQ(Files::ReadAll(folder / "prefs.sqlite.unreadable"),
              "first damaged file, long enough to be read as a header of a database");
    // The plain name is already taken by the first file, so the second gets a number after it.
    EXPECT_EQ(Files::ReadAll(folder / "prefs.sqlite.unreadable.1"),
              "second damaged file, long enough to be read as a header of a database");
}

TEST(SqlitePreferences, OpenedReadOnlyACorruptDatabaseIsLeftAloneAndNothingIsCreated) {
    test::TestFolder folder;
    const std::string garbage(4096, 'x');
    folder.Write("prefs.sqlite", garbage);
    Log::SetSink([](LogLevel, std::string_view) {});
    {
        SqlitePreferences prefs(folder.path(), SqlitePreferences::Access::ReadOnly);
        // Read-only access starts no fresh database in place of the damaged one, so the store has
        // nothing durable behind it and no values.
        EXPECT_FALSE(prefs.isPersistent());
        EXPECT_FALSE(prefs.GetString("sav"));
    }
    Log::SetSink({});
    EXPECT_EQ(Files::ReadAll(folder / "prefs.sqlite"), garbage);
    // One entry means the damaged file itself: no copy kept aside, no journal, no new database.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(SqlitePreferences, AMissingFolderWorksInMemory) {
    test::TestFolder folder;
    Log::SetSink([](LogLevel, std::string_view) {});
    SqlitePreferences prefs(folder / "missing");
    Log::SetSink({});
    EXPECT_FALSE(prefs.isPersistent());
    // The result tells whether the value reached the disk, so it is false for a store that lives
    // only in memory.
    EXPECT_FALSE(prefs.SetFloat("x", 1.0f));
}

TEST(SqlitePreferences, CarriesThePlayerRecord) {
    test::TestFolder folder;
    PlayerData p = PlayerData::Fresh();
    p.lv(64);
    {
        SqlitePreferences prefs(folder.path());
        ASSERT_TRUE(PlayerRecordStore(prefs, folder.path()).Save(p));
    }
    // With the file copy gone, level 64 can come only from the preferences.
    std::filesystem::remove(folder / "sav");
    SqlitePreferences prefs(folder.path());
    PlayerRecordStore store(prefs, folder.path());
    EXPECT_EQ(store.Load().lv(), 64);
    EXPECT_EQ(store.lastSource(), PlayerRecordStore::Source::Preferences);
}

// A second connection that holds the database's exclusive lock, as another process would.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& folder) {
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_EQ(sqlite3_open((folder + SqlitePreferences::kFileName).c_str(), &db_), SQLITE_OK);
        // A plain BEGIN takes no lock until the first access; EXCLUSIVE takes it at once and keeps
        // other connections from writing.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~ExclusiveLock() { Release(); }
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        // Makes a second call do nothing, so the destructor may follow an explicit Release.
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

PlayerData AtLevel(int level) {
    PlayerData p = PlayerData::Fresh();
    p.lv(level);
    return p;
}

// Level 7 is in both places; then the store is locked by another process while levels 8 and 9 are saved.
// Whether the lock was there from the start (the store then works in memory) or came mid-level, the next
// normal start loads level 9 from the file, and the save after it keeps it.
TEST(SqlitePreferences, AStoreLockedByAnotherProcessNeverHidesTheNewerFile) {
    Log::SetSink([](LogLevel, std::string_view) {});
    for (const bool lockedAtStart : {true, false}) {
        SCOPED_TRACE(lockedAtStart ? "locked at start-up" : "locked mid-level");
        test::TestFolder folder;
        {
            SqlitePreferences prefs(folder.path());
            ASSERT_TRUE(PlayerRecordStore(prefs, folder.path()).Save(AtLevel(7)));
        }
        {
            // The optional lets the lock be taken either before or after the store opens. Declared
            // first, it is destroyed last, so the store is closed before the lock goes and gets no
            // late chance to write levels 8 or 9.
            std::optional<ExclusiveLock> lock;
            if (lockedAtStart) lock.emplace(folder.path());
            SqlitePreferences prefs(folder.path());
            // Checked before the mid-level lock is taken, since the flag is expected to show how
            // the opening went.
            EXPECT_EQ(prefs.isPersistent(), !lockedAtStart);
            if (!lockedAtStart) lock.emplace(folder.path());
            PlayerRecordStore game(prefs, folder.path());
            game.Load();
            for (int level : {8, 9}) {
                const auto saved = game.Save(AtLevel(level));
                // The two copies report separately: a failed write to the preferences must not
                // keep the file from being written.
                EXPECT_FALSE(saved.preferences);
                EXPECT_TRUE(saved.file);
            }
        }
        SqlitePreferences prefs(folder.path());
        ASSERT_TRUE(prefs.isPersistent());
        PlayerRecordStore next(prefs, folder.path());
        const PlayerData loaded = next.Load();
        EXPECT_EQ(loaded.lv(), 9);
        // The database still holds level 7 and the file level 9, so a load that simply preferred
        // the store would lose two levels.
        EXPECT_EQ(next.lastSource(), PlayerRecordStore::Source::File);
        ASSERT_TRUE(next.Save(loaded));
        // The save above brought the store up to date as well, so a new record store over the same
        // preferences finds level 9.
        EXPECT_EQ(PlayerRecordStore(prefs, folder.path()).Load().lv(), 9);
    }
    Log::SetSink({});
}

// The store a tool opens read-only next to a journal left by a save cut short (another connection's open
// transaction, its journal and the database copied as they stood): the tool reads what the game reads after
// rolling the journal back, and leaves the folder byte for byte as it was.
TEST(SqlitePreferences, OpenedReadOnlyBesideAJournalItReadsWhatTheGameReads) {
    // The transaction runs in the first folder; the second gets the copies, as if the writing
    // process had stopped there.
    test::TestFolder live, left;
    {
        SqlitePreferences prefs(live.path());
        ASSERT_TRUE(prefs.SetString("sav", "level nine"));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((live / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // A small cache makes the transaction write its pages into the database before it commits.
    sqlite3_exec(db, "PRAGMA cache_size=1", nullptr, nullptr, nullptr);
    // The blob takes up about 49 pages of 4096 bytes, far more than the cache holds, so pages are
    // written before any commit.
    ASSERT_EQ(sqlite3_exec(db,
                           "BEGIN; UPDATE prefs SET value = 'level two' WHERE key = 'sav';"
                           "CREATE TABLE filler(x); INSERT INTO filler VALUES (zeroblob(200000));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Copied before the rollback below, which would restore the old pages and leave no live
    // journal to copy.
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-journal"})
        std::filesystem::copy_file(live / name, left / name);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Guards the set-up: without content in the journal there would be nothing to roll back, and
    // the checks below would prove little.
    ASSERT_GT(std::filesystem::file_size(left / "prefs.sqlite-journal"), 0u);

    auto bytes = [&](const char* name) {
        std::ifstream in(left / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string database = bytes("prefs.sqlite"), journal = bytes("prefs.sqlite-journal");
    {
        // The scope closes the tool's connection before the bytes are compared, so anything
        // written on closing would show too.
        SqlitePreferences tool(left.path(), SqlitePreferences::Access::ReadOnly);
        EXPECT_EQ(tool.GetString("sav"), "level nine");
    }
    EXPECT_EQ(bytes("prefs.sqlite"), database);
    EXPECT_EQ(bytes("prefs.sqlite-journal"), journal);
    // Opened for writing, this store may roll the journal back on disk, so it comes after the byte
    // comparisons.
    SqlitePreferences game(left.path());
    EXPECT_EQ(game.GetString("sav"), "level nine");
}

}  // namespace
}  // namespace tp
#endif
