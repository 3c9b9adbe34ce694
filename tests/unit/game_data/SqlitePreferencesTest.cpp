// The desktop preferences store: the player record's first copy lives in it.
#if __has_include("SqlitePreferences.h")
#include <gtest/gtest.h>

#include <filesystem>

#include "SqlitePreferences.h"
#include "TestFolder.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/Log.h"
#include "platform/storage/Files.h"

namespace tp {
namespace {

TEST(SqlitePreferences, ValuesPersistAcrossReopening) {
    test::TestFolder folder;
    {
        // The inner scope destroys this store before the second one opens the same folder, so the
        // values checked below must have come from disk and not from memory left over in the first
        // object.
        SqlitePreferences prefs(folder.path());
        ASSERT_TRUE(prefs.isPersistent());
        EXPECT_TRUE(prefs.SetString("sav", "text one"));
        EXPECT_TRUE(prefs.SetString("sav", "text two"));
        // 0.25 has an exact binary form, so the equality check after reopening needs no tolerance.
        EXPECT_TRUE(prefs.SetFloat("adRevenue", 0.25f));
        EXPECT_TRUE(prefs.SetString("empty", ""));
    }
    SqlitePreferences prefs(folder.path());
    EXPECT_EQ(prefs.GetString("sav"), "text two");
    EXPECT_EQ(prefs.GetFloat("adRevenue"), 0.25f);
    // An empty value is still a stored value: it comes back as "", while a key that was not set
    // gives no value.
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
    // A key holds one value of one kind: this write replaces the float 2.0, and the text "2" is
    // not converted when read as a float.
    prefs.SetString("k", "2");
    EXPECT_FALSE(prefs.GetFloat("k"));
    EXPECT_EQ(prefs.GetString("k"), "2");
}

TEST(SqlitePreferences, ACorruptDatabaseIsLeftAloneAndTheRunWorksInMemory) {
    test::TestFolder folder;
    const std::string garbage(4096, 'x');
    folder.Write("prefs.sqlite", garbage);
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    {
        // The store is destroyed before the file is compared with the garbage, so a write made
        // while closing would be caught too.
        SqlitePreferences prefs(folder.path());
        EXPECT_FALSE(prefs.isPersistent());
        EXPECT_FALSE(prefs.SetString("sav", "abc"));  // not durable
        EXPECT_EQ(prefs.GetString("sav"), "abc");     // but seen for the run
        EXPECT_FALSE(lines.empty());
    }
    Log::SetSink({});
    EXPECT_EQ(Files::ReadAll(folder / "prefs.sqlite"), garbage);
}

TEST(SqlitePreferences, AMissingFolderWorksInMemory) {
    test::TestFolder folder;
    Log::SetSink([](LogLevel, std::string_view) {});
    SqlitePreferences prefs(folder / "missing");
    Log::SetSink({});
    EXPECT_FALSE(prefs.isPersistent());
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
    // Save put the record in both places; with the file gone, level 64 can only come from the
    // database.
    std::filesystem::remove(folder / "sav");
    SqlitePreferences prefs(folder.path());
    PlayerRecordStore store(prefs, folder.path());
    EXPECT_EQ(store.Load().lv(), 64);
    EXPECT_EQ(store.lastSource(), PlayerRecordStore::Source::Preferences);
}

}  // namespace
}  // namespace tp
#endif
