#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_data/Crypt.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/storage/Files.h"
#include "support/TestFolder.h"

namespace tp {
namespace {

// A preferences store that dies (throws) on its next write, as a crash would stop the save there.
class CrashingPreferences : public MemoryPreferences {
public:
    bool crashOnWrite = false;
    bool SetString(const std::string& key, const std::string& value) override {
        if (crashOnWrite) throw std::runtime_error("crash");
        return MemoryPreferences::SetString(key, value);
    }
};

struct Crash {};

class RecordStore : public ::testing::Test {
protected:
    test::TestFolder folder;
    CrashingPreferences prefs;
    std::vector<std::string> reports;
    std::vector<std::string> logLines;

    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        Files::SetWriteFaultHook({});
        Log::SetSink({});
    }
    PlayerRecordStore Store() {
        return PlayerRecordStore(prefs, folder.path(),
                                 [this](const std::string& m) { reports.push_back(m); });
    }
    static PlayerData Progress(int level) {
        PlayerData p = PlayerData::Fresh();
        p.lv(level);
        p.lvC(level + 1);
        p.hint(level % 7);
        return p;
    }
    std::string StoredFile() const { return Files::ReadAll(folder / "sav").value_or(""); }
};

TEST_F(RecordStore, NothingStoredGivesAFreshRecordWithOneStart) {
    auto store = Store();
    const PlayerData p = store.Load();
    EXPECT_EQ(store.lastSource(), PlayerRecordStore::Source::Fresh);
    EXPECT_EQ(p.lv(), 1);
    EXPECT_EQ(p.lvC(), 1);
    EXPECT_EQ(p.shuffle(), 5);
    EXPECT_EQ(p.hint(), 15);
    EXPECT_EQ(p.switchSet(), 3);
    EXPECT_TRUE(p.isSoundOn);
    EXPECT_FALSE(p.isMusicOn);
    EXPECT_TRUE(p.isShakeOn);
    EXPECT_EQ(p.openCnt, 1u);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(RecordStore, SaveWritesTheSameTextToBothPlacesAndLoadCountsStarts) {
    auto store = Store();
    ASSERT_TRUE(store.Save(Progress(12)));
    EXPECT_EQ(store.SavePath(), folder / "sav");
    EXPECT_EQ(*prefs.GetString("sav"), StoredFile());
    const PlayerData back = store.Load();
    EXPECT_EQ(store.lastSource(), PlayerRecordStore::Source::Preferences);
    EXPECT_EQ(back.lv(), 12);
    EXPECT_EQ(back.openCnt, 1u);
    store.Save(back);
    EXPECT_EQ(store.Load().openCnt, 2u);
}

TEST_F(RecordStore, OnlyTheFileLeftIsRead) {
    auto store = Store();
    store.Save(Progress(30));
    prefs.DeleteKey("sav");
    EXPECT_EQ(store.Load().lv(), 30);
    EXPECT_EQ(store.lastSource(), PlayerRecordStore::Source::File);
}

TEST_F(RecordStore, UnreadablePreferencesEntryFallsBackToTheFileAndIsKeptAside) {
    auto store = Store();
    store.Save(Progress(41));
    const std::string corrupt[] = {"!!not base64!!", Crypt::Encrypt("{\"lv\":"),
                                   Crypt::Encrypt("{\"lv\":\"x\"}")};
    for (const auto& text : corrupt) {
        logLines.clear();
        prefs.SetString("sav", text);
        const PlayerData p = store.Load();
        EXPECT_EQ(store.lastSource(), PlayerRecordStore::Source::File);
        EXPECT_EQ(p.lv(), 41);
        EXPECT_EQ(logLines.size(), 1u) << text;
    }
    // Three different unreadable texts: none overwrote another.
    EXPECT_EQ(Files::ReadAll(folder / "sav.prefs.unreadable"), corrupt[0]);
    EXPECT_EQ(Files::ReadAll(folder / "sav.prefs.unreadable.1"), corrupt[1]);
    EXPECT_EQ(Files::ReadAll(folder / "sav.prefs.unreadable.2"), corrupt[2]);
}

TEST_F(RecordStore, BothUnreadableGiveAFreshRecordAndKeepBothTextsAside) {
    prefs.SetString("sav", "garbage-one");
    folder.Write("sav", Crypt::Encrypt("[1,2,3]"));
    auto store = Store();
    const PlayerData p = store.Load();
    EXPECT_EQ(store.lastSource(), PlayerRecordStore::Source::Fresh);
    EXPECT_EQ(p.lv(), 1);
    EXPECT_EQ(p.openCnt, 1u);
    EXPECT_EQ(Files::ReadAll(folder / "sav.prefs.unreadable"), "garbage-one");
    EXPECT_EQ(Files::ReadAll(folder / "sav.unreadable"), Crypt::Encrypt("[1,2,3]"));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("fresh"), std::string::npos);
    // The same text found again is not kept twice.
    store.Load();
    EXPECT_FALSE(Files::Exists(folder / "sav.prefs.unreadable.1"));
}

TEST_F(RecordStore, AnUnreadableFileWithoutPreferencesGivesAFreshRecord) {
    folder.Write("sav", "not a record");
    auto store = Store();
    EXPECT_EQ(store.Load().lv(), 1);
    EXPECT_EQ(Files::ReadAll(folder / "sav.unreadable"), "not a record");
}

// A save interrupted at any step of the file write, or between the file and the preferences entry,
// leaves storage that loads with all progress of the last completed save.
TEST_F(RecordStore, ACrashAtAnyStepOfASaveKeepsTheLastCompletedSave) {
    const char* steps[] = {"open", "write", "flush", "close", "rename", "preferences"};
    int level = 10;
    for (const char* step : steps) {
        auto store = Store();
        ASSERT_TRUE(store.Save(Progress(level))) << step;  // the last completed save
        const std::string crashAt = step;
        if (crashAt == "preferences") {
            prefs.crashOnWrite = true;
        } else {
            Files::SetWriteFaultHook([crashAt](const std::string& s) -> bool {
                if (s == crashAt) throw Crash{};
                return true;
            });
        }
        bool crashed = false;
        try {
            store.Save(Progress(level + 1));
        } catch (...) {
            crashed = true;
        }
        EXPECT_TRUE(crashed) << step;
        Files::SetWriteFaultHook({});
        prefs.crashOnWrite = false;

        const PlayerData loaded = Store().Load();  // the next start
        EXPECT_GE(loaded.lv(), level) << step;
        EXPECT_TRUE(loaded.lv() == level || loaded.lv() == level + 1) << step;
        EXPECT_EQ(loaded.lvC(), loaded.lv() + 1) << step;  // never a mix of two records
        level += 10;
    }
}

TEST_F(RecordStore, AFailingFileWriteIsReportedAndThePreferencesStillTakeTheSave) {
    const char* steps[] = {"open", "write", "flush", "close", "rename"};
    int level = 5;
    for (const char* step : steps) {
        reports.clear();
        auto store = Store();
        store.Save(Progress(level));
        const std::string failAt = step;
        Files::SetWriteFaultHook([failAt](const std::string& s) { return s != failAt; });
        EXPECT_FALSE(store.Save(Progress(level + 1))) << step;
        Files::SetWriteFaultHook({});
        EXPECT_EQ(reports.size(), 1u) << step;
        EXPECT_EQ(Store().Load().lv(), level + 1) << step;
        // The file still holds the previous complete record, never a torn one.
        auto fileCopy = PlayerDocument::Parse(*Crypt::Decrypt(StoredFile()));
        ASSERT_TRUE(fileCopy) << step;
        EXPECT_EQ(fileCopy->lv(), level) << step;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find("sav.tmp"), std::string::npos) << step;
        level += 10;
    }
}

TEST_F(RecordStore, RefusedPreferencesLeaveTheNewerFileToBeRead) {
    auto store = Store();
    store.Save(Progress(7));
    prefs.failWrites = true;
    EXPECT_FALSE(store.Save(Progress(8)));
    EXPECT_EQ(reports.size(), 1u);
    prefs.failWrites = false;
    // The preferences held level 7; the stale entry was removed, so the file's level 8 is read.
    EXPECT_EQ(Store().Load().lv(), 8);
}

TEST_F(RecordStore, BothLocationsFailingKeepsThePreviousRecordOnDisk) {
    auto store = Store();
    store.Save(Progress(20));
    prefs.failWrites = true;
    Files::SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_FALSE(store.Save(Progress(21)));
    Files::SetWriteFaultHook({});
    prefs.failWrites = false;
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(Store().Load().lv(), 20);
}

// The preferences store refuses a save and also refuses to drop its old entry (made immutable, owned by
// another user, read-only, locked by another process, the disk full). Each case: level 14 is saved
// everywhere, then the store goes bad, and the saves of levels 15 and 16 reach only the file.
struct StoreFault {
    const char* name;
    bool readsFailWhileSaving;  // a lock also blocks reads
    bool readsFailAtNextStart;
};

TEST_F(RecordStore, AStoreThatRefusesSavesAndDeletesNeverHidesTheNewerFile) {
    const StoreFault faults[] = {
        {"immutable or read-only", false, false},
        {"locked by another process", true, false},
        {"locked, still at the next start", true, true},
    };
    for (const StoreFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        test::TestFolder here;
        MemoryPreferences store;
        PlayerRecordStore game(store, here.path());
        ASSERT_TRUE(game.Save(Progress(14)));
        store.failWrites = store.failDeletes = true;
        store.failReads = fault.readsFailWhileSaving;
        const auto result = game.Save(Progress(15));
        EXPECT_FALSE(result.preferences);
        EXPECT_TRUE(result.file);

        store.failReads = fault.readsFailAtNextStart;
        PlayerRecordStore next(store, here.path());
        const PlayerData loaded = next.Load();
        EXPECT_EQ(loaded.lv(), 15);
        EXPECT_EQ(next.lastSource(), PlayerRecordStore::Source::File);

        // The next save (the store still refusing) must not put the older level back into the file.
        store.failReads = fault.readsFailWhileSaving;
        next.Save(Progress(16));
        store.failReads = fault.readsFailAtNextStart;
        EXPECT_EQ(PlayerRecordStore(store, here.path()).Load().lv(), 16);

        // Once the store takes saves again its entry is the newest copy and is read first.
        store.failWrites = store.failDeletes = store.failReads = false;
        PlayerRecordStore healed(store, here.path());
        healed.Load();
        ASSERT_TRUE(healed.Save(Progress(17)));
        PlayerRecordStore after(store, here.path());
        EXPECT_EQ(after.Load().lv(), 17);
        EXPECT_EQ(after.lastSource(), PlayerRecordStore::Source::Preferences);
        EXPECT_FALSE(Files::Exists(here / "sav.prefs-stale"));
    }
}

// The level of the newest copy that can be read, over both locations (saves in these tests raise the level).
int NewestReadableLevel(Preferences& prefs, const std::string& folder) {
    int newest = 0;
    for (const auto& text :
         {prefs.GetString("sav").value_or(""), Files::ReadAll(folder + "/sav").value_or("")}) {
        auto plain = Crypt::Decrypt(text);
        auto record = plain ? PlayerDocument::Parse(*plain) : std::nullopt;
        if (record) newest = std::max(newest, record->lv());
    }
    return newest;
}

// A save cut short at any of its steps (each step of each file written, and the preferences write),
// with the store healthy or refusing: the next start loads the newest copy that can be read, never an
// older one, and never loses the save before.
TEST_F(RecordStore, ASaveCutShortAnywhereLoadsTheNewestReadableCopy) {
    for (const bool refusing : {false, true}) {
        for (int cutAt = 0;; ++cutAt) {
            SCOPED_TRACE(std::string(refusing ? "refusing store" : "healthy store") + ", cut at step " +
                         std::to_string(cutAt));
            test::TestFolder here;
            CrashingPreferences store;
            PlayerRecordStore game(store, here.path());
            ASSERT_TRUE(game.Save(Progress(30)));
            if (refusing) store.failWrites = store.failDeletes = true;
            int steps = 0;
            bool cut = false;
            if (!refusing && cutAt == 0) store.crashOnWrite = true;
            Files::SetWriteFaultHook([&](const std::string&) -> bool {
                if (++steps == cutAt) throw Crash{};
                return true;
            });
            try {
                game.Save(Progress(31));
            } catch (...) {
                cut = true;
            }
            Files::SetWriteFaultHook({});
            store.crashOnWrite = false;
            store.failWrites = store.failDeletes = false;
            const int loaded = PlayerRecordStore(store, here.path()).Load().lv();
            EXPECT_EQ(loaded, NewestReadableLevel(store, here.path()));
            EXPECT_GE(loaded, 30);
            if (!refusing && cutAt > 0) {
                EXPECT_EQ(loaded, 31) << "the preferences entry was written first";
            }
            if (!cut) break;  // past the last step
        }
    }
}

TEST_F(RecordStore, WhenTheStaleNoteCannotBeWrittenTheFileKeepsThePreviousRecord) {
    auto store = Store();
    store.Save(Progress(14));
    prefs.failWrites = prefs.failDeletes = true;
    Files::SetWriteFaultHook([](const std::string&) { return false; });  // the disk is full
    const auto result = store.Save(Progress(15));
    Files::SetWriteFaultHook({});
    EXPECT_FALSE(result.any());
    EXPECT_EQ(Store().Load().lv(), 14);
    EXPECT_EQ(NewestReadableLevel(prefs, folder.path()), 14);
}

TEST_F(RecordStore, TheCountOfStartsStopsAtItsLargestValue) {
    PlayerData p = PlayerData::Fresh();
    p.openCnt = 4294967295u;
    auto store = Store();
    store.Save(p);
    EXPECT_EQ(store.Load().openCnt, 4294967295u);
}

TEST_F(RecordStore, AMissingFolderIsReportedNotFatal) {
    MemoryPreferences memory;
    PlayerRecordStore store(memory, folder / "no/such/folder",
                            [this](const std::string& m) { reports.push_back(m); });
    EXPECT_FALSE(store.Save(Progress(3)));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(store.Load().lv(), 3);  // from the preferences entry
}

// A record whose one field does not read (out of range, of the wrong type, a bad element in a list), stored
// in both places as a save leaves it: every other field is kept, the bad one takes its default, and the text
// is kept aside.
TEST_F(RecordStore, AFieldThatDoesNotReadCostsThatFieldOnly) {
    struct Case {
        const char* key;
        const char* value;  // replaces the key's value in a saved level 9 / 12 record
        int lvC;
        int hint;
        size_t tiles;
    };
    const Case cases[] = {
        {"openCnt", "4294967296", 12, 5, 2},
        {"lvC", "9.0", 1, 5, 2},
        {"hint", "\"lots\"", 12, 15, 2},
        {"tileDataList", R"([{"column":1,"row":2,"type":3},"x",{"column":4,"row":5,"type":6}])", 12, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.value);
        test::TestFolder here;
        MemoryPreferences store;
        PlayerData p = PlayerData::Fresh();
        p.lv(9);
        p.lvC(12);
        p.hint(5);
        p.openCnt = 30;
        p.tileDataList = std::vector<TileDataForSave>{{1, 2, 3}, {4, 5, 6}};
        Json doc = *ParseJson(PlayerDocument::Write(p));
        doc[c.key] = *ParseJson(c.value);
        const std::string json = doc.dump();
        const std::string text = Crypt::Encrypt(json);
        store.SetString("sav", text);
        std::ofstream(here / "sav", std::ios::binary) << text;

        std::vector<std::string> lines;
        Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        PlayerRecordStore game(store, here.path());
        const PlayerData loaded = game.Load();
        Log::SetSink({});
        EXPECT_EQ(game.lastSource(), PlayerRecordStore::Source::Preferences);
        EXPECT_EQ(loaded.lv(), 9);
        EXPECT_EQ(loaded.lvC(), c.lvC);
        EXPECT_EQ(loaded.hint(), c.hint);
        ASSERT_TRUE(loaded.tileDataList);
        EXPECT_EQ(loaded.tileDataList->size(), c.tiles);
        EXPECT_EQ(Files::ReadAll(here / "sav.prefs.unreadable"), text);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
    }
}

// A record file that is no regular file, or larger than any record, is never read (nothing blocks or
// fills memory), is moved aside unread, and the preferences entry is loaded.
TEST_F(RecordStore, ARecordFileThatCannotBeReadIsMovedAsideUnread) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"larger than the cap",
         [](const std::string& path) {
             std::ofstream big(path, std::ios::binary);
             big.seekp(static_cast<std::streamoff>(PlayerRecordStore::kMaxDocumentBytes));
             big.put('x');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestFolder here;
        MemoryPreferences store;
        ASSERT_TRUE(PlayerRecordStore(store, here.path()).Save(Progress(23)));
        store.strings.clear();
        std::filesystem::remove(here / "sav");
        c.make(here / "sav");
        PlayerRecordStore game(store, here.path());
        EXPECT_EQ(game.Load().lv(), 1);
        EXPECT_TRUE(game.savesAllowed());
        EXPECT_FALSE(Files::Exists(here / "sav"));
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::symlink_status(here / "sav.unreadable", ec).type() !=
                    std::filesystem::file_type::not_found);
        EXPECT_TRUE(game.Save(Progress(24)));
    }
}

}  // namespace
}  // namespace tp
