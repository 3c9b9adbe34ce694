// The Link board's path questions over a small board view: who blocks, the three-tile test and the
// connectivity pre-filter that collects candidates per face.
#include <gtest/gtest.h>

#include <vector>

#include "board/PathQueries.h"

namespace tp {
namespace {

// A 7 x 8 board (tiles in columns 1-5, rows 1-6) answering for its cells like the board controller does.
class TinyBoard : public ::testing::Test {
protected:
    static constexpr int2 kGrid{7, 8};

    TinyBoard() : cells_(kGrid.x * kGrid.y) {}

    PathCell& At(int2 p) { return cells_[p.x + p.y * kGrid.x]; }
    void Put(int2 p, int32_t face) { At(p) = PathCell{true, face, false, false}; }
    // Fills every tile cell with a face of its own, so that nothing is passable or alike.
    void FillWithStrangers() {
        for (int32_t row = 1; row < kGrid.y - 1; ++row)
            for (int32_t column = 1; column < kGrid.x - 1; ++column)
                Put({column, row}, 100 + column + row * kGrid.x);
    }
    BoardPathView View() {
        return {kGrid, [this](int32_t index) { return cells_.at(static_cast<size_t>(index)); }};
    }

    std::vector<PathCell> cells_;
    PathFinding pathFinding_;
};

TEST_F(TinyBoard, TwoTilesJoinThroughSelectedAndClearingTilesOnly) {
    // (1, 3) and (3, 3) are walled in by tiles; only the tile between them, (2, 3), stands in the way.
    FillWithStrangers();
    Put({1, 3}, 5);
    Put({3, 3}, 5);
    Put({2, 3}, 7);

    EXPECT_TRUE(CheckIsTwoTileConectable(View(), pathFinding_, {1, 3}, {3, 3}).empty());

    At({2, 3}).isSelected = true;
    EXPECT_EQ(CheckIsTwoTileConectable(View(), pathFinding_, {1, 3}, {3, 3}),
              (std::vector<int2>{{3, 3}, {2, 3}, {1, 3}}));

    At({2, 3}).isSelected = false;
    At({2, 3}).isCleaning = true;
    EXPECT_EQ(CheckIsTwoTileConectable(View(), pathFinding_, {1, 3}, {3, 3}).size(), 3u);
}

TEST_F(TinyBoard, EnclosedTileJoinsNothing) {
    Put({2, 2}, 5);
    Put({4, 4}, 5);
    for (int2 wall : {int2{1, 2}, int2{3, 2}, int2{2, 1}, int2{2, 3}}) Put(wall, 9);
    EXPECT_TRUE(CheckIsTwoTileConectable(View(), pathFinding_, {2, 2}, {4, 4}).empty());
    EXPECT_FALSE(
        CheckThreeTileIsConnectable(View(), pathFinding_, std::vector<int2>{{4, 4}, {2, 2}, {1, 1}}));
}

TEST_F(TinyBoard, ThreeTilesArePassableForEachOther) {
    // A walled corridor 1-2-3 along row 3: tile 0 reaches tile 2 only through tile 1.
    FillWithStrangers();
    Put({1, 3}, 5);
    Put({2, 3}, 5);
    Put({3, 3}, 5);
    const std::vector<int2> three{{1, 3}, {2, 3}, {3, 3}};
    EXPECT_TRUE(CheckThreeTileIsConnectable(View(), pathFinding_, three));
    // A fourth tile of the face that is not one of the three blocks like any other tile.
    Put({4, 3}, 5);
    EXPECT_FALSE(
        CheckThreeTileIsConnectable(View(), pathFinding_, std::vector<int2>{{1, 3}, {2, 3}, {4, 3}}));
    EXPECT_FALSE(CheckThreeTileIsConnectable(View(), pathFinding_, std::vector<int2>{{1, 3}, {2, 3}}));
}

TEST_F(TinyBoard, PreFilterTakesTheVerdictOfTheLastSideThatGaveOne) {
    // (3, 4): its left side is empty, but its only same-face neighbour lies below (the last side looked
    // at), and that one is shut in; its verdict, false, overturns the earlier true.
    FillWithStrangers();
    Put({3, 4}, 5);
    Put({3, 3}, 5);
    At({2, 4}) = PathCell{};

    std::vector<int2> checked;
    ConnectableListDic dic;
    dic[5];
    EXPECT_FALSE(CheckIsTileConnectable(View(), {3, 4}, checked, dic, 0));
    EXPECT_TRUE(dic[5].empty());
    EXPECT_EQ(checked, (std::vector<int2>{{3, 4}}));
}

TEST_F(TinyBoard, PreFilterCollectsAChainAndNeverMoreThanThree) {
    // Faces 5 in a walled row (1, 3) (2, 3) (3, 3) (4, 3): from the second step on every side counts as open.
    FillWithStrangers();
    for (int32_t column = 1; column <= 4; ++column) Put({column, 3}, 5);

    std::vector<int2> checked;
    ConnectableListDic dic;
    dic[5];
    EXPECT_TRUE(CheckIsTileConnectable(View(), {1, 3}, checked, dic, 0));
    EXPECT_EQ(dic[5], (std::vector<int2>{{3, 3}, {2, 3}, {1, 3}}));

    checked.clear();
    EXPECT_TRUE(CheckIsTileConnectable(View(), {4, 3}, checked, dic, 0));
    EXPECT_EQ(dic[5].size(), 3u);
}

TEST_F(TinyBoard, PreFilterOnAnEmptyCellIsFalse) {
    std::vector<int2> checked;
    ConnectableListDic dic;
    EXPECT_FALSE(CheckIsTileConnectable(View(), {2, 2}, checked, dic, 0));
    EXPECT_FALSE(CheckIsTileConnectable(View(), {-4, 2}, checked, dic, 0));
    EXPECT_TRUE(dic.empty());
}

TEST(PathQueries, ConvertNativeListToListKeepsTheOrder) {
    const std::vector<int2> points{{3, 1}, {2, 1}, {2, 2}};
    EXPECT_EQ(ConvertNativeListToList(points), points);
}

}  // namespace
}  // namespace tp
