#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFolder.h"
#include "game_data/Crypt.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/Log.h"
#include "platform/storage/Files.h"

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
