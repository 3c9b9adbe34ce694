// Link takes taps while a removed set still shrinks: the last set tapped during the previous set's shrink
// ends the level at once (frozen, clock stopped), and the matchable set and the hint never name tiles that
// are shrinking away.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "board/GameTile.h"

namespace tp::testing {
namespace {
using namespace popup;

// Two sets of three side by side, faces 1 (row 1) and 2 (row 3); every other tile taken away.
void TwoSetsLeft(GameFixture& f) {
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    BoardController& b = f.board();
    for (int32_t row = 1; row < b.maxRow - 1; ++row)
        for (int32_t column = 1; column < b.maxColumn - 1; ++column)
            if (!((row == 1 || row == 3) && column <= 3)) f.RemoveTile(column, row);
    for (int32_t column = 1; column <= 3; ++column) {
        f.SetFace(column, 1, 1);
        f.SetFace(column, 3, 2);
    }
    b.matchableTileList.clear();
    ASSERT_EQ(f.gd().currentTileTotalCnt, 6);
}

void TapRow(GameFixture& f, int32_t row) {
    for (int32_t column = 1; column <= 3; ++column) f.TapCell(column, row);
}

TEST(OverlappingRemoval, TheLastSetTappedWhileTheOtherShrinksFreezesTheLevel) {
    GameFixture f;
    TwoSetsLeft(f);
    GameUI& ui = Ui(f);
    TapRow(f, 1);
    ASSERT_TRUE(f.Tile(1, 1)->isCleaning);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);  // more tiles to play
    TapRow(f, 3);                                           // within the first set's shrink
    ASSERT_TRUE(f.Tile(1, 3)->isCleaning);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_FALSE(f.board().timeCountDownHandle.Running());

    // The pause button does nothing any more, and no time-up comes, however little time is left.
    f.gd().currentLevelTime = 1;
    TapObject(f, ui.pauseBtn->gameObject());
    f.Step(3.0f);
    const std::vector<PopUp*> open = OpenPanels(f);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0], static_cast<PopUp*>(ui.levelCompletePanel));
    EXPECT_EQ(f.gd().currentLevelTime, 1);
}

TEST(OverlappingRemoval, TheHintShowsTheSetStillInPlay) {
    GameFixture f;
    TwoSetsLeft(f);
    f.gd().currentPlayerData.hint(3);
    TapRow(f, 1);  // the first set found in cell order now shrinks away
    TapObject(f, Ui(f).hintBtnObj);
    f.Step(0.1f);
    const std::vector<GameTile*> set = f.board().GetMatchableTileList();
    ASSERT_EQ(set.size(), 3u);
    for (GameTile* tile : set) {
        EXPECT_FALSE(tile->isCleaning);
        EXPECT_EQ(tile->row, 3);
        EXPECT_LT(tile->tileFrame->transform().localScale.x, 1.0f);  // pulsing
    }
}

TEST(OverlappingRemoval, TheMatchableSearchSkipsShrinkingTilesInBothModes) {
    for (const GameMode mode : {GameMode::Link, GameMode::Classic}) {
        SCOPED_TRACE(mode == GameMode::Link ? "Link" : "Classic");
        GameFixture f;
        f.SetLevel(mode, kPlayLevel, mode == GameMode::Link ? LinkRecord() : ClassicRecord(6, 6));
        f.Enter(mode, kPlayLevel);
        BoardController& b = f.board();
        f.SetAllFacesDistinct();
        const int32_t n = b.SetSize();
        for (int32_t column = 1; column <= n; ++column) {
            f.SetFace(column, 1, 1);
            f.SetFace(column, 2, 2);
        }
        for (int32_t column = 1; column <= n; ++column) f.Tile(column, 1)->PlayClearEffect();
        b.matchableTileList.clear();
        const std::vector<GameTile*> set = b.CalculateMatchableTileList();
        ASSERT_EQ(set.size(), static_cast<size_t>(n));
        for (GameTile* tile : set) EXPECT_EQ(tile->tileType, 2);
    }
}

}  // namespace
}  // namespace tp::testing
