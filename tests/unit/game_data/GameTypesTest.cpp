/*
 * Pins down the integer values, names and defaults that level records rely on. An unset optional
 * field reads as its default, yet differs from the same field set to zero, and equality sees that
 * difference. The tests build their own records and share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_data/GameTypes.h"

namespace tp {
namespace {

// The engine analytics name a level's events after its type's enumerator.
TEST(LevelTypeName, IsTheEnumeratorsName) {
    // Names count from 1 while values count from 0: value 0 gives "LevelType1" and value 8 gives
    // "LevelType9".
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(LevelTypeName(static_cast<LevelType>(i)), "LevelType" + std::to_string(i + 1));
}

TEST(LevelUnitData, EmptyRecordReadsTheDefaults) {
    const LevelUnitData r;
    EXPECT_EQ(r.levelType, LevelType::LevelType1);
    EXPECT_EQ(r.assetType, 0);
    EXPECT_EQ(r.movement(), 0);
    EXPECT_EQ(r.bombCnt(), 0);
    EXPECT_EQ(r.maxAssetType(), 30);
    EXPECT_EQ(r.column(), 6);
    EXPECT_EQ(r.row(), 6);
}

TEST(LevelUnitData, AStoredZeroIsPresentNotAbsent) {
    LevelUnitData r;
    // Unset, these three read 30, 6 and 6, so reading zero back shows that the setter's value wins
    // over the default.
    r.maxAssetType(0);
    r.column(0);
    r.row(0);
    r.movement(0);
    r.bombCnt(0);
    EXPECT_EQ(r.maxAssetType(), 0);
    EXPECT_EQ(r.column(), 0);
    EXPECT_EQ(r.row(), 0);
    EXPECT_EQ(r.movement(), 0);
    EXPECT_EQ(r.bombCnt(), 0);
    EXPECT_NE(r, LevelUnitData{});  // presence is part of the value
}

TEST(LevelUnitData, EachAccessorIsIndependent) {
    LevelUnitData r;
    r.column(9);
    EXPECT_EQ(r.column(), 9);
    EXPECT_EQ(r.row(), 6);
    r.column(7);  // a present value can be overwritten
    EXPECT_EQ(r.column(), 7);
}

TEST(GameTypes, EnumerationsHaveTheStoredIntegerValues) {
    static_assert(sizeof(LevelType) == 4 && sizeof(Movement) == 4 && sizeof(GameMode) == 4);
    EXPECT_EQ(static_cast<int32_t>(LevelType::LevelType9), 8);
    EXPECT_EQ(static_cast<int32_t>(Movement::random), 6);
    EXPECT_EQ(static_cast<int32_t>(GameMode::Classic), 1);
    EXPECT_EQ(static_cast<int32_t>(GameState::pause), 1);
    EXPECT_EQ(static_cast<int32_t>(PopUpType::share), 6);
    EXPECT_EQ(static_cast<int32_t>(RewardType::switchSet), 2);
    const TilePos p(3, 4);
    EXPECT_EQ(p.column, 3);
    EXPECT_EQ(p.row, 4);
}

}  // namespace
}  // namespace tp
