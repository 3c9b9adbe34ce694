// A level whose last set has gone is over: in the moment before its level complete panel it takes no taps,
// its clock and hint countdown stand, and nothing can open another panel over it or lose it afterwards.
#include <gtest/gtest.h>

#include "PopupSupport.h"

namespace tp::testing {
namespace {
using namespace popup;

struct FinishCase {
    const char* name;
    GameMode mode;
    int32_t level;
};

class FinishedLevel : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishedLevel, RunsNoMoreBeforeItsPanelOpens) {
    const FinishCase c = GetParam();
    GameFixture f;
    if (c.mode == GameMode::Classic)
        f.SetLevel(GameMode::Classic, c.level, ClassicRecord(4, 3));
    else
        f.SetLevel(GameMode::Link, c.level, LinkRecord());
    f.Enter(c.mode, c.level);
    // Down to one set, then that set tapped.
    std::vector<GameTile*> tiles;
    for (GameTile* t : f.board().tileArr)
        if (t) tiles.push_back(t);
    const size_t set = static_cast<size_t>(f.board().SetSize());
    ASSERT_GE(tiles.size(), set);
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (i < set)
            cells.emplace_back(tiles[i]->column, tiles[i]->row);
        else
            f.RemoveTile(tiles[i]->column, tiles[i]->row);
    }
    for (auto [col, row] : cells) f.SetFace(col, row, 1);
    for (auto [col, row] : cells) f.TapCell(col, row);
    ASSERT_TRUE(f.headless().StepUntil([&] { return f.board().IsLevelFinished(); }, 2.0f, kDt));
    // The moment between the last set and the panel: the pause button, a long stay, the clock.
    for (int i = 0; i < 4; ++i) {
        f.Step(0.3f);
        EXPECT_EQ(f.gd().currentGameState, GameState::pause);
        EXPECT_FALSE(f.board().timeCountDownHandle.Running());
        EXPECT_FALSE(f.board().hintCountDownHandle.Running());
        f.board().PauseBtnClick();
        f.headless().StepFrame(kDt);
    }
    ASSERT_TRUE(f.headless().StepUntil([&] { return !OpenPanels(f).empty(); }, 3.0f, kDt));
    f.Step(1.0f);
    ASSERT_EQ(OpenPanels(f).size(), 1u);
    EXPECT_EQ(OpenPanels(f)[0], static_cast<PopUp*>(Ui(f).levelCompletePanel));
}

INSTANTIATE_TEST_SUITE_P(Board, FinishedLevel,
                         ::testing::Values(FinishCase{"Classic", GameMode::Classic, kPlayLevel},
                                           FinishCase{"Link", GameMode::Link, kPlayLevel}),
                         [](const ::testing::TestParamInfo<FinishCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tp::testing
