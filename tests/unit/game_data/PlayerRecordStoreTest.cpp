#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_data/Crypt.h"
#include "game_data/PlayerRecordStore.h"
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
        EXPECT_FALSE(Files::Exists(folder / "sav.tmp")) << step;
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

}  // namespace
}  // namespace tp
