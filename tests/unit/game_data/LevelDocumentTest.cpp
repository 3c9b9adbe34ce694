/*
 * Checks the conversion between level records and their JSON text. Parse fills records key by key
 * and gives nothing at all when one value has the wrong type, while a missing key leaves the field
 * unset. Write keeps unset fields apart from stored zeros, so a parsed copy compares equal to the
 * original. DescribeLevel instead prints the values the getters return, defaults included.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_data/LevelCatalogue.h"

namespace tp {
namespace {

TEST(LevelDocument, MissingKeysKeepTheirDefaults) {
    // The second record carries two of the seven keys. Its levelType 3 is LevelType4, because
    // stored values start at 0.
    const auto doc = LevelDocument::Parse(
        R"({"levelDataArr":[{"levelType":0,"assetType":0},{"levelType":3,"assetType":12}]})");
    ASSERT_TRUE(doc && doc->levelDataArr);
    ASSERT_EQ(doc->levelDataArr->size(), 2u);
    const LevelUnitData& r = (*doc->levelDataArr)[1];
    EXPECT_EQ(r.levelType, LevelType::LevelType4);
    EXPECT_EQ(r.assetType, 12);
    EXPECT_EQ(r.movement(), 0);
    EXPECT_EQ(r.bombCnt(), 0);
    EXPECT_EQ(r.maxAssetType(), 30);
    EXPECT_EQ(r.column(), 6);
    EXPECT_EQ(r.row(), 6);
}

TEST(LevelDocument, PresentKeysArePresentValuesWhateverTheOrder) {
    // Keys appear in the reverse of the order DescribeLevel prints. The zeros for row and
    // maxAssetType must come back as 0, not as the defaults 6 and 30.
    const auto doc = LevelDocument::Parse(
        R"({"levelDataArr":[{"row":0,"column":9,"maxAssetType":0,"bombCnt":2,"movement":5,"assetType":18,"levelType":8}]})");
    ASSERT_TRUE(doc && doc->levelDataArr);
    const LevelUnitData& r = doc->levelDataArr->front();
    EXPECT_EQ(r.levelType, LevelType::LevelType9);
    EXPECT_EQ(r.assetType, 18);
    EXPECT_EQ(r.movement(), 5);
    EXPECT_EQ(r.bombCnt(), 2);
    EXPECT_EQ(r.maxAssetType(), 0);
    EXPECT_EQ(r.column(), 9);
    EXPECT_EQ(r.row(), 0);
}

TEST(LevelDocument, TrailingNulsEndTheInputAndUnknownKeysAreIgnored) {
    // The NULs are appended through std::string because a C string would end at the first one, and
    // Parse would not see them.
    const std::string text =
        R"({"levelDataArr":[{"assetType":4,"movementV":3,"extra":{"a":[1,2]}}],"other":true})" +
        std::string(15, '\0');
    const auto doc = LevelDocument::Parse(text);
    ASSERT_TRUE(doc && doc->levelDataArr);
    EXPECT_EQ(doc->levelDataArr->front().assetType, 4);
    EXPECT_EQ(doc->levelDataArr->front().movement(), 0);  // the private name is not a key
}

// A null or missing array still counts as a readable document, so callers must test the array
// separately from the parse result. An empty array is a third state: a catalogue that exists with
// no levels, which Lookup can grow.
TEST(LevelDocument, NullOrMissingArrayMeansNoCatalogue) {
    for (const char* text : {R"({"levelDataArr":null})", "{}", R"({"unrelated":1})"}) {
        const auto doc = LevelDocument::Parse(text);
        ASSERT_TRUE(doc) << text;
        EXPECT_FALSE(doc->levelDataArr) << text;
    }
    const auto empty = LevelDocument::Parse(R"({"levelDataArr":[]})");
    ASSERT_TRUE(empty && empty->levelDataArr);
    EXPECT_TRUE(empty->levelDataArr->empty());
}

// A null element keeps its place in the array. Dropping it would shift the later records to other
// level numbers.
TEST(LevelDocument, ANullElementReadsAsTheEmptyRecord) {
    const auto doc = LevelDocument::Parse(R"({"levelDataArr":[null,{"assetType":2}]})");
    ASSERT_TRUE(doc && doc->levelDataArr);
    EXPECT_EQ((*doc->levelDataArr)[0], LevelUnitData{});
}

TEST(LevelDocument, UnreadableDocuments) {
    // The whole document fails on one bad value. Integers must be written as integers, so 3.0 and
    // 1e3 are refused although their values are whole, and 2147483648 is one above the largest
    // int32.
    const char* cases[] = {
        "",
        "not json",
        R"({"levelDataArr":[)",
        R"({"levelDataArr":[]} trailing)",
        R"({"levelDataArr":[]}x)",
        "[]",
        "null",
        "42",
        R"({"levelDataArr":{}})",
        R"({"levelDataArr":7})",
        R"({"levelDataArr":[7]})",
        R"({"levelDataArr":[[]]})",
        R"({"levelDataArr":[{"assetType":"3"}]})",
        R"({"levelDataArr":[{"assetType":1.5}]})",
        R"({"levelDataArr":[{"assetType":3.0}]})",
        R"({"levelDataArr":[{"levelType":true}]})",
        R"({"levelDataArr":[{"movement":null}]})",
        R"({"levelDataArr":[{"bombCnt":[1]}]})",
        R"({"levelDataArr":[{"column":2147483648}]})",
        R"({"levelDataArr":[{"row":-2147483649}]})",
        R"({"levelDataArr":[{"maxAssetType":1e3}]})",
    };
    for (const char* text : cases) EXPECT_FALSE(LevelDocument::Parse(text)) << text;
    // NUL characters inside the document (not only at its end) are not accepted either.
    EXPECT_FALSE(LevelDocument::Parse(std::string("{\"levelDataArr\":\0[]}", 19)));
}

TEST(LevelDocument, Int32LimitsAreReadable) {
    const auto doc = LevelDocument::Parse(R"({"levelDataArr":[{"column":2147483647,"row":-2147483648}]})");
    ASSERT_TRUE(doc && doc->levelDataArr);
    EXPECT_EQ(doc->levelDataArr->front().column(), 2147483647);
    EXPECT_EQ(doc->levelDataArr->front().row(), -2147483648);
}

TEST(LevelDocument, WriteKeepsPresenceThroughARoundTrip) {
    LevelData data;
    // Record 0 stays untouched so that a record with unset optionals goes through the round trip
    // as well, and record 1 holds a stored zero. Equality includes presence, so writing a default
    // in place of an unset field would be noticed.
    data.levelDataArr.emplace(3);
    (*data.levelDataArr)[1].levelType = LevelType::LevelType5;
    (*data.levelDataArr)[1].assetType = 9;
    (*data.levelDataArr)[1].maxAssetType(0);
    (*data.levelDataArr)[2].column(8);
    (*data.levelDataArr)[2].bombCnt(1);
    for (bool pretty : {false, true}) {
        const auto back = LevelDocument::Parse(LevelDocument::Write(data, pretty));
        ASSERT_TRUE(back && back->levelDataArr);
        EXPECT_EQ(*back->levelDataArr, *data.levelDataArr);
    }
    // A null array is written out as null, which parses back to null and not to an empty array.
    EXPECT_EQ(LevelDocument::Write(LevelData{}), R"({"levelDataArr":null})");
}

TEST(LevelDocument, DescribeLevelShowsAllSevenKeysThroughTheAccessors) {
    LevelUnitData r;
    r.assetType = 5;
    r.row(9);
    // Column 6 and maxAssetType 30 are printed although neither was set, so this text does not
    // show which fields were present.
    EXPECT_EQ(
        LevelDocument::DescribeLevel(r),
        R"({"levelType":0,"assetType":5,"movement":0,"bombCnt":0,"maxAssetType":30,"column":6,"row":9})");
}

}  // namespace
}  // namespace tp
