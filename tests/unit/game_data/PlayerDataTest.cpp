/*
 * Checks the player's saved record and its JSON form. Five counters (lv, lvC, shuffle, hint and
 * switchSet) are optional and read a default while unset; the other fields are plain values, lists
 * or a string. Parse leaves an absent counter unset, but Write stores the value its getter
 * returns, so saving turns defaults into present values. HasValue is how the tests tell the two
 * apart, since the getters return the same number either way.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_data/PlayerData.h"

namespace tp {
namespace {

using Json = nlohmann::ordered_json;

TEST(PlayerData, FreshRecordIsWhatANewInstallStartsWith) {
    const PlayerData p = PlayerData::Fresh();
    EXPECT_EQ(p.lv(), 1);
    EXPECT_EQ(p.lvC(), 1);
    EXPECT_EQ(p.shuffle(), 5);
    EXPECT_EQ(p.hint(), 15);
    EXPECT_EQ(p.switchSet(), 3);
    EXPECT_TRUE(p.isSoundOn);
    EXPECT_FALSE(p.isMusicOn);
    EXPECT_TRUE(p.isShakeOn);
    EXPECT_TRUE(p.isShowBanner);
    // The two pools start differently: this one is an empty list, while randomSetPoolList is null.
    // Both forms survive in the written document, as the next test shows.
    ASSERT_TRUE(p.switchSetPoolList);
    EXPECT_TRUE(p.switchSetPoolList->empty());
    EXPECT_FALSE(p.randomSetPoolList);
    EXPECT_FALSE(p.tileDataList);
    EXPECT_FALSE(p.appVersion);
    EXPECT_EQ(p.openCnt, 0u);
    // The numbers read above come from the getters' defaults; the record itself holds no value for
    // these five.
    for (const char* a : {"lv", "lvC", "shuffle", "hint", "switchSet"})
        EXPECT_FALSE(PlayerDocument::HasValue(p, a));
}

TEST(PlayerDocument, KeysInTheStoredOrderWithTheOptionalValuesAlwaysWritten) {
    // The ordered JSON type keeps keys in the order of the text. The library's default type sorts
    // them by name, which would hide a change in the order written.
    const Json doc = Json::parse(PlayerDocument::Write(PlayerData::Fresh()));
    std::vector<std::string> keys;
    for (const auto& item : doc.items()) keys.push_back(item.key());
    // Keys are matched letter by letter, including spellings such as "choiseSetClassc". Renaming
    // one would make the value in an existing save an unknown key, which is ignored, and the field
    // would silently read as zero. The five optional counters come last.
    const std::vector<std::string> expected = {"currentLvTileCnt",
                                               "currentLvTileCntClassic",
                                               "currentLvTimeClassic",
                                               "currentLvStar",
                                               "currentLvStarClassic",
                                               "currentBombCardCnt",
                                               "currentBombCardCntClassic",
                                               "tileMoveDirection",
                                               "tileMoveDirectionClassic",
                                               "choiseSet",
                                               "choiseSetClassc",
                                               "tileDataList",
                                               "tileDataListClassic",
                                               "isSoundOn",
                                               "isMusicOn",
                                               "isShakeOn",
                                               "switchSetPoolList",
                                               "randomSetPoolList",
                                               "appVersion",
                                               "goldenFinger",
                                               "isClickHint",
                                               "isClickHintClassic",
                                               "isClickShuffle",
                                               "isClickShuffleClassic",
                                               "isClickSwitch",
                                               "isClickSwitchClassic",
                                               "isClickTile",
                                               "isClickMahjong",
                                               "isSubmitRate",
                                               "isShareClick",
                                               "isRegisterIOSNotification",
                                               "isRequestTracking",
                                               "isShowBanner",
                                               "openCnt",
                                               "lv",
                                               "lvC",
                                               "shuffle",
                                               "hint",
                                               "switchSet"};
    EXPECT_EQ(keys, expected);
    // Written as 1 although the fresh record holds no value for it.
    EXPECT_EQ(doc["lv"], 1);
    EXPECT_EQ(doc["hint"], 15);
    EXPECT_EQ(doc["switchSetPoolList"], Json::array());
    EXPECT_TRUE(doc["randomSetPoolList"].is_null());
    EXPECT_TRUE(doc["appVersion"].is_null());
    EXPECT_TRUE(doc["tileDataList"].is_null());
}

TEST(PlayerDocument, EveryFieldRoundTrips) {
    // The plain integers get different numbers, so two keys swapped between reading and writing
    // would show up as unequal records.
    PlayerData p;
    p.currentLvTileCnt = 1;
    p.currentLvTileCntClassic = 2;
    p.currentLvTimeClassic = 3;
    p.currentLvStar = 4;
    p.currentLvStarClassic = 5;
    p.currentBombCardCnt = 6;
    p.currentBombCardCntClassic = 7;
    p.tileMoveDirection = 8;
    p.tileMoveDirectionClassic = 9;
    p.choiseSet = 10;
    p.choiseSetClassc = 11;
    p.tileDataList = std::vector<TileDataForSave>{{1, 2, 3}, {4, 5, -6}};
    // An empty list beside a filled one: it must come back as an empty list, not as null.
    p.tileDataListClassic = std::vector<TileDataForSave>{};
    p.isSoundOn = true;
    p.isMusicOn = true;
    p.isShakeOn = true;
    p.switchSetPoolList = std::vector<int32_t>{3, 1, 4};
    p.randomSetPoolList = std::vector<int32_t>{18, 0};
    // The quotation marks check that the string is escaped on writing and restored on reading.
    p.appVersion = "1.2.3 \"beta\"";
    p.goldenFinger = -12;
    // The flags are set to true because a missing key reads false; a flag left out of Write or
    // Parse would otherwise go unnoticed.
    p.isClickHint = p.isClickHintClassic = p.isClickShuffle = p.isClickShuffleClassic = true;
    p.isClickSwitch = p.isClickSwitchClassic = p.isClickTile = p.isClickMahjong = true;
    p.isSubmitRate = p.isShareClick = p.isRegisterIOSNotification = p.isRequestTracking = p.isShowBanner =
        true;
    // Above 2147483647, the largest int32, so the counter has to stay unsigned through both
    // conversions.
    p.openCnt = 4000000000u;
    p.lv(250);
    p.lvC(99999);
    // Zero is a real amount here. If it were treated as unset, shuffle would read 5 and hint 15
    // after loading.
    p.shuffle(0);
    p.hint(0);
    p.switchSet(77);
    const auto back = PlayerDocument::Parse(PlayerDocument::Write(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
}

// One save and load makes the defaults permanent: hint is then a stored 15, so changing the
// default later would not alter this player's value. It also means the loaded record is no longer
// equal to the fresh one.
TEST(PlayerDocument, ASavedRecordCarriesTheDefaultsAsPresentValues) {
    const auto back = PlayerDocument::Parse(PlayerDocument::Write(PlayerData::Fresh()));
    ASSERT_TRUE(back);
    for (const char* a : {"lv", "lvC", "shuffle", "hint", "switchSet"})
        EXPECT_TRUE(PlayerDocument::HasValue(*back, a)) << a;
    EXPECT_EQ(back->hint(), 15);
}

TEST(PlayerDocument, MissingKeysReadZeroFalseNullOrTheAccessorDefault) {
    // One key is enough for a readable document. The fields then follow two rules: absent counters
    // read their getter's default, and absent plain fields read zero, false or null.
    const auto p = PlayerDocument::Parse(R"({"lv":12})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lv(), 12);
    EXPECT_EQ(p->lvC(), 1);
    EXPECT_EQ(p->hint(), 15);
    EXPECT_FALSE(PlayerDocument::HasValue(*p, "hint"));
    EXPECT_FALSE(p->isSoundOn);  // a missing plain key is false, not the fresh record's true
    EXPECT_FALSE(p->isShowBanner);
    EXPECT_FALSE(p->switchSetPoolList);
    EXPECT_EQ(p->openCnt, 0u);

    // A stored zero must not fall back to 15, or a player who has used up the hints would get them
    // back on loading.
    const auto zero = PlayerDocument::Parse(R"({"hint":0})");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->hint(), 0);
}

TEST(PlayerDocument, TrailingNulsAndUnknownKeysAreAccepted) {
    // The unknown key holds a nested array and object, so skipping it means skipping a whole value
    // and not just a number.
    const auto p = PlayerDocument::Parse(std::string(R"({"lvV":3,"lvC":4,"futureFlag":[1,{"a":2}]})") +
                                         std::string(9, '\0'));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lv(), 1);  // the private name is no key
    EXPECT_EQ(p->lvC(), 4);
}

TEST(PlayerDocument, WrongTypesMakeTheDocumentUnreadable) {
    // Flags take true or false, not 1, and counters refuse null, unlike the lists and the version
    // string. For openCnt the range is that of an unsigned 32-bit number: -1 and 4294967296 lie
    // just outside either end. The last case has a second document after the first.
    const char* cases[] = {
        "",
        "[]",
        "null",
        R"({"lv":"3"})",
        R"({"lv":null})",
        R"({"lv":2.5})",
        R"({"lv":4294967296})",
        R"({"isSoundOn":1})",
        R"({"isSoundOn":null})",
        R"({"openCnt":-1})",
        R"({"openCnt":4294967296})",
        R"({"switchSetPoolList":{}})",
        R"({"randomSetPoolList":[1,"2"]})",
        R"({"randomSetPoolList":[1,null]})",
        R"({"tileDataList":[{"column":"a"}]})",
        R"({"tileDataList":[3]})",
        R"({"appVersion":5})",
        R"({"choiseSet":true})",
        R"({"lv":3} {"lv":4})",
    };
    for (const char* text : cases) EXPECT_FALSE(PlayerDocument::Parse(text)) << text;
}

TEST(PlayerDocument, NullListsAndStringAreReadable) {
    const auto p = PlayerDocument::Parse(
        R"({"switchSetPoolList":null,"appVersion":null,"tileDataList":null,"tileDataListClassic":[{"type":2}]})");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->switchSetPoolList);
    ASSERT_TRUE(p->tileDataListClassic);
    // A saved tile may lack keys as well: only "type" is given, and the other two members read 0.
    EXPECT_EQ(p->tileDataListClassic->front(), (TileDataForSave{0, 0, 2}));
}

}  // namespace
}  // namespace tp
