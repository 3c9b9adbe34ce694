// Entering a level: the time budget, the grid, the faces dealt, the HUD texts, leaving and re-dealing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/BoardOperations.h"
#include "board/GameTile.h"
#include "game_data/Helper.h"
#include "platform/render/Renderers.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"

namespace tp {
namespace {

using testing::GameFixture;

// Builds a level record by hand, so no test here depends on shipped level data. Column and row
// count the border ring, so the default 6 x 6 has 4 x 4 = 16 playable cells. They shape Classic
// boards only: the Link cases below leave them at 6 x 6 and still get 7 x 8 or 9 x 11, set by the
// level type.
LevelUnitData Level(LevelType type, int32_t movement, int32_t maxAssetType, int32_t column = 6,
                    int32_t row = 6) {
    LevelUnitData level;
    level.levelType = type;
    level.assetType = 0;
    level.maxAssetType(maxAssetType);
    level.movement(movement);
    level.bombCnt(0);
    level.column(column);
    level.row(row);
    return level;
}

// Tallies the dealt tiles by face. Grid slots without a tile are null and are skipped, so the
// counts add up to the tiles on the board, not to the size of the array.
std::map<int32_t, int32_t> FaceCounts(BoardController& board) {
    std::map<int32_t, int32_t> counts;
    for (const GameTile* t : board.tileArr)
        if (t) ++counts[t->tileType];
    return counts;
}

// ---------------------------------------------------------------- time budget

TEST(BoardSetup, ExtraTimeInSinglePrecision) {
    // The Link bonus shrinks in a straight line from 30 s towards level 100, and the fraction is
    // cut off: level 50 gives 0.5 * 30 = 15, level 99 gives 0.3, which becomes 0.
    EXPECT_EQ(BoardController::CareTime(GameMode::Link, 5), 28);  // 0.95f * 30 is just below 28.5
    EXPECT_EQ(BoardController::CareTime(GameMode::Link, 50), 15);
    EXPECT_EQ(BoardController::CareTime(GameMode::Link, 99), 0);
    // Past level 100 the bonus stays at zero; a negative value would eat into the level's own
    // time.
    EXPECT_EQ(BoardController::CareTime(GameMode::Link, 101), 0);
    // Classic gives one second for each level still to go to 100, so level 37 gets 63 s, with the
    // same floor at zero.
    for (int32_t level : {1, 37, 100})
        EXPECT_EQ(BoardController::CareTime(GameMode::Classic, level), 100 - level);
    EXPECT_EQ(BoardController::CareTime(GameMode::Classic, 250), 0);
}

// One level record and the budget expected from it. `maxTime` already includes the extra time of
// CareTime, `bombTime` is derived from that sum, and `grid` is the full size with the border ring.
struct BudgetCase {
    const char* name;
    GameMode mode;
    int32_t levelIndex;
    LevelUnitData level;
    int32_t maxTime;
    int32_t bombTime;
    int2 grid;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const BudgetCase& c, std::ostream* out) {
    *out << c.name;
}

class TimeBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(TimeBudget, FromTheLevelRecord) {
    const BudgetCase& c = GetParam();
    GameFixture game;
    // The record has to be in place before Enter, because entering the board is what turns it into
    // a grid and a time budget.
    game.SetLevel(c.mode, c.levelIndex, c.level);
    game.Enter(c.mode, c.levelIndex);
    EXPECT_EQ(game.gd().currentLevelMaxTime, c.maxTime);
    EXPECT_EQ(game.gd().currentLvBombTime, c.bombTime);
    EXPECT_EQ(game.board().maxColumn, c.grid.x);
    EXPECT_EQ(game.board().maxRow, c.grid.y);
    // The border ring holds no tiles, and cells that cannot fill a whole set stay empty. Classic 7
    // x 9 has 5 * 7 = 35 cells and sets of two, so 34 tiles are expected.
    const int32_t cells = (c.grid.x - 2) * (c.grid.y - 2);
    EXPECT_EQ(game.gd().currentTileTotalCnt, cells - cells % game.board().SetSize());
}

// The bomb time is 0.7 of the whole budget, extra time included, rounded to the nearest second
// with halves going to the even number: 58 + 28 = 86 gives 60.2 and so 60, 100 + 15 = 115 gives
// 80.5 and so 80, 58 + 70 = 128 gives 89.6 and so 90.
INSTANTIATE_TEST_SUITE_P(
    Board, TimeBudget,
    ::testing::Values(
        // 105 s: the bomb's 73.5 goes to the even 74; 155 s: 108.5 goes to the even 108.
        BudgetCase{
            "LinkType2Moving", GameMode::Link, 100, Level(LevelType::LevelType2, 1, 5), 105, 74, {8, 8}},
        BudgetCase{
            "LinkType9Moving", GameMode::Link, 120, Level(LevelType::LevelType9, 5, 5), 155, 108, {9, 11}},
        BudgetCase{"LinkType1StillLevel5",
                   GameMode::Link,
                   5,
                   Level(LevelType::LevelType1, 0, 5),
                   58 + 28,
                   60,
                   {7, 8}},
        BudgetCase{"LinkType5StillLevel50",
                   GameMode::Link,
                   50,
                   Level(LevelType::LevelType5, 0, 5),
                   100 + 15,
                   80,
                   {8, 9}},
        BudgetCase{
            "LinkType7Moving", GameMode::Link, 130, Level(LevelType::LevelType7, 2, 5), 130, 91, {8, 10}},
        // Classic 7 x 9: nearest(100.8) = 101 s, no extra time above level 100.
        BudgetCase{
            "Classic7x9", GameMode::Classic, 101, Level(LevelType::LevelType1, 0, 5, 7, 9), 101, 71, {7, 9}},
        BudgetCase{"Classic6x6Level30",
                   GameMode::Classic,
                   30,
                   Level(LevelType::LevelType1, 0, 5),
                   58 + 70,
                   90,
                   {6, 6}}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- grid and deal

TEST(BoardSetup, SevenColumnLinkGrid) {
    GameFixture game;
    game.SetLevel(GameMode::Link, 6, Level(LevelType::LevelType1, 0, 5));
    game.Enter(GameMode::Link, 6);
    BoardController& board = game.board();
    // 1250 / 7 columns in whole numbers is 178. The board then measures 6 * 178 = 1068 by 7 * 178
    // = 1246, one cell less than the 7 x 8 grid each way, because positions run between the
    // centres of the border cells.
    EXPECT_EQ(board.tileSize, 178);
    EXPECT_EQ(board.transform().size, (Vec2{1068, 1246}));
    // Minus half the size on each axis, which centres the grid on its parent.
    EXPECT_EQ(board.transform().localPosition, (Vec3{-534, -623, 0}));
    GameTile* tile = game.Tile(2, 3);
    ASSERT_NE(tile, nullptr);
    // A cell's position is its column and row times the tile size, counted from the border cell
    // (0,0): 2 * 178 and 3 * 178.
    EXPECT_EQ(tile->transform().localPosition, (Vec3{356, 534, 0}));
    EXPECT_FLOAT_EQ(tile->transform().localScale.x, 178.0f / 120.0f);
    // The index runs along the rows, border included, and doubles as the draw order. The sprite
    // sits one above its own frame, which is the same order as the frame of the next tile in the
    // row.
    EXPECT_EQ(tile->tileIndex, 2 + 3 * 7);
    EXPECT_EQ(tile->tileFrame->sortingOrder, tile->tileIndex);
    EXPECT_EQ(tile->tileSprite->sortingOrder, tile->tileIndex + 1);
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);
    EXPECT_EQ(game.board().currentLevelType, LevelType::LevelType1);
    EXPECT_EQ(Helper::PD().choiseSet, 0);
}

// `faces` is the complete expected deal: the maps are compared whole, so a face that should not be
// there fails the case just as a wrong count does.
struct DealCase {
    const char* name;
    GameMode mode;
    LevelUnitData level;
    std::map<int32_t, int32_t> faces;  // face -> tiles
};

void PrintTo(const DealCase& c, std::ostream* out) {
    *out << c.name;
}

class Deal : public ::testing::TestWithParam<DealCase> {};

TEST_P(Deal, FacesInSetsFromFaceOne) {
    const DealCase& c = GetParam();
    GameFixture game;
    game.SetLevel(c.mode, 6, c.level);
    game.Enter(c.mode, 6);
    EXPECT_EQ(FaceCounts(game.board()), c.faces);
}

// Faces `from` to `to`, both included, with `count` tiles each.
std::map<int32_t, int32_t> Each(int32_t from, int32_t to, int32_t count) {
    std::map<int32_t, int32_t> m;
    for (int32_t f = from; f <= to; ++f) m[f] = count;
    return m;
}

// Each pass deals one whole set of a face, three tiles on Link and two on Classic. Thirty Link
// cells make 10 passes and 16 Classic cells make 8, so Classic never reaches faces 9 and 10
// although the limit is 10.
INSTANTIATE_TEST_SUITE_P(
    Board, Deal,
    ::testing::Values(
        // 30 cells, faces 1..10: maxAssetType 30 is clamped only when the set is smaller.
        DealCase{"LinkType1", GameMode::Link, Level(LevelType::LevelType1, 0, 10), Each(1, 10, 3)},
        // 63 cells, 21 passes: faces 1..10 twice and 0 once.
        DealCase{"LinkType8", GameMode::Link, Level(LevelType::LevelType8, 0, 10),
                 [] {
                     // Twenty passes give faces 1..10 two sets of three each; the one pass left
                     // over goes to face 0.
                     auto m = Each(1, 10, 6);
                     m[0] = 3;
                     return m;
                 }()},
        // 16 cells, faces 1..8 once each; 0 and 9 are not dealt.
        DealCase{"Classic6x6", GameMode::Classic, Level(LevelType::LevelType1, 0, 10), Each(1, 8, 2)},
        // A face limit of 1 deals face 0 everywhere.
        DealCase{"ClassicLimitOne", GameMode::Classic, Level(LevelType::LevelType1, 0, 1), {{0, 16}}},
        DealCase{"LinkLimitZero", GameMode::Link, Level(LevelType::LevelType1, 0, 0), {{0, 30}}}),
    [](const ::testing::TestParamInfo<DealCase>& info) { return std::string(info.param.name); });

// A 5 x 5 grid has 3 * 3 = 9 playable cells, and pairs can fill only 8 of them. The cell left over
// is the one with the highest column and row.
TEST(BoardSetup, ClassicOddGridLeavesTheLastCellEmpty) {
    GameFixture game;
    game.SetLevel(GameMode::Classic, 6, Level(LevelType::LevelType1, 0, 10, 5, 5));
    game.Enter(GameMode::Classic, 6);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 8);
    EXPECT_EQ(game.Tile(3, 3), nullptr);
    EXPECT_FALSE(game.headless().crashReports().empty());  // reported, not shown
}

TEST(BoardSetup, ClassicStaysOnLevelType9) {
    GameFixture game;
    game.SetLevel(GameMode::Classic, 6, Level(LevelType::LevelType3, 0, 5));
    game.Enter(GameMode::Classic, 6);
    // The record asks for type 3, but a Classic board keeps its own type and takes its size from
    // the record: 4 * 4 = 16 tiles.
    EXPECT_EQ(game.board().currentLevelType, LevelType::LevelType9);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 16);
}

// ---------------------------------------------------------------- the road into a level

TEST(BoardSetup, HudTextsBeforeTheDealAndTheClockAfter) {
    GameFixture game;
    game.SetLevel(GameMode::Link, 5, Level(LevelType::LevelType1, 0, 5));
    // The last argument is the time stepped after entering. Zero stops before the deal, while the
    // HUD already shows the level but has no time to show yet.
    game.Enter(GameMode::Link, 5, 0);
    GameUI* ui = game.gd().gameUI;
    EXPECT_EQ(ui->levelTx->text, "Lv:5");
    EXPECT_EQ(ui->timeTx->text, "--:--");
    EXPECT_TRUE(game.board().tileArr.empty());
    game.Step(0.3f);
    EXPECT_TRUE(game.board().tileArr.empty());  // the deal waits 0.4 s
    // 0.45 s in total, just past the deal.
    game.Step(0.15f);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 30);
    EXPECT_EQ(ui->timeTx->text, "01:26");  // 58 + 28 s
}

TEST(BoardSetup, TapBeforeThePopInSelects) {
    GameFixture game;
    game.SetLevel(GameMode::Link, 6, Level(LevelType::LevelType1, 0, 5));
    // 0.42 s is just after the deal at 0.4 s, so the tiles exist but are still growing towards
    // their full scale of 178 / 120. The scale check below proves that the tap really comes during
    // the pop-in.
    game.Enter(GameMode::Link, 6, 0.42f);
    GameTile* tile = game.Tile(1, 1);
    ASSERT_NE(tile, nullptr);
    ASSERT_LT(tile->transform().localScale.x, 1.0f);
    game.TapCell(1, 1);
    ASSERT_EQ(game.board().selectList.size(), 1u);
    EXPECT_EQ(game.board().selectList[0], tile);
}

TEST(BoardSetup, ReEnteringDealsAFreshBoard) {
    GameFixture game;
    game.SetLevel(GameMode::Link, 6, Level(LevelType::LevelType1, 0, 5));
    game.Enter(GameMode::Link, 6);
    game.SetAllFacesDistinct();
    // Three neighbours in the bottom row share a face while the rest differ, so the taps remove
    // exactly one set: 30 - 3 = 27. The 3 s let the removal finish and the level clock run, which
    // gives the re-entry something to reset.
    for (int32_t c = 1; c <= 3; ++c) game.SetFace(c, 1, 1);
    game.TapCell(1, 1);
    game.TapCell(2, 1);
    game.TapCell(3, 1);
    game.Step(3.0f);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 27);
    EXPECT_LT(game.gd().currentLevelTime, game.gd().currentLevelMaxTime);

    game.LeaveBoard();
    EXPECT_TRUE(game.board().tileArr.empty());
    EXPECT_EQ(game.gd().currentTileTotalCnt, 0);
    // A destroyed object may stay in the child list for a while, so either an empty list or one
    // with only destroyed children counts as cleared.
    EXPECT_TRUE(game.board().gameObject()->children().empty() ||
                std::all_of(game.board().gameObject()->children().begin(),
                            game.board().gameObject()->children().end(),
                            [](auto& c) { return c->destroyed(); }));
    game.Enter(GameMode::Link, 6);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 30);
    EXPECT_EQ(game.gd().currentLevelTime, game.gd().currentLevelMaxTime - 0);
}

TEST(BoardSetup, LeavingBeforeTheDealDealsNothing) {
    GameFixture game;
    game.SetLevel(GameMode::Link, 6, Level(LevelType::LevelType1, 0, 5));
    game.Enter(GameMode::Link, 6, 0.2f);
    game.LeaveBoard();
    // Steps well past the 0.4 s at which the abandoned deal was due.
    game.Step(1.0f);
    EXPECT_TRUE(game.board().tileArr.empty());
    EXPECT_EQ(game.gd().currentTileTotalCnt, 0);
    // Coming back within the old deal's delay gives one board, not two.
    game.Enter(GameMode::Link, 6, 0.2f);
    // This deal is abandoned 0.2 s in and the board is entered again at once, so a deal left
    // pending would come due during the new entry.
    game.LeaveBoard();
    game.Enter(GameMode::Link, 6);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 30);
    // Counts the live tile objects themselves, since a second deal could leave its tiles under the
    // board while the total still reads 30.
    size_t tiles = 0;
    for (const auto& child : game.board().gameObject()->children())
        if (!child->destroyed() && child->GetComponent<GameTile>()) ++tiles;
    EXPECT_EQ(tiles, 30u);
}

// Every name the HUD, the panels, the editor and the bomb display ask for is one both boards answer to.
TEST(BoardSetup, BothBoardsAnswerToEveryOperationName) {
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        // A fresh fixture for each mode, so that neither board can answer with names the other one
        // set up.
        GameFixture game;
        game.Enter(mode, 6);
        for (const char* name : BoardOp::kAll) EXPECT_TRUE(game.board().HasOperation(name)) << name;
    }
}

TEST(BoardSetup, ReSetupTileDealsTheCurrentLevelInPlace) {
    GameFixture game;
    game.SetLevel(GameMode::Link, 6, Level(LevelType::LevelType1, 0, 5));
    game.SetLevel(GameMode::Link, 7, Level(LevelType::LevelType9, 0, 5));
    game.Enter(GameMode::Link, 6);
    GameTile* old = game.Tile(1, 1);
    // Only the running level index changes. The re-deal reads it, so level 7's type 9 grid of 9 x
    // 11 appears, with 7 * 9 = 63 tiles.
    game.gd().currentLvIndex = 7;
    game.board().Invoke(BoardOp::ReSetupTile, 0);
    // Invoke queues the operation even with no delay, so frames must pass before its effects show.
    // The new tiles come later still, after the usual deal delay, which the 0.5 s step below
    // covers.
    game.headless().StepFrame();
    game.headless().StepFrame();
    EXPECT_FALSE(old->gameObject()->activeSelf());  // hidden at once
    EXPECT_EQ(game.gd().gameUI->levelTx->text, "Lv:7");
    EXPECT_EQ(game.board().maxColumn, 9);
    game.Step(0.5f);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 63);
    EXPECT_EQ(Helper::CurrentSaveLv(), 6);  // the saved level is not touched
}

struct StartCase {
    const char* name;
    GameMode mode;
    int32_t level;
    bool propUsed;  // the first-use flag of the level's prop
    bool tutorial;  // a tutorial starts instead of the timers
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class StartOfPlay : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOfPlay, TutorialOrTimersByLevel) {
    const StartCase& c = GetParam();
    GameFixture game;
    auto* tutorial = game.engine().CreateObject("Tutorial")->AddComponent<GameTutorial>();
    // Must be set before Enter, since the choice between tutorial and timers is made while the
    // level starts.
    game.gd().gameTutorial = tutorial;
    PlayerData& record = game.gd().currentPlayerData;
    // Link and Classic keep separate first-use flags for hint and shuffle; the switch flag is
    // shared by both modes.
    const bool link = c.mode == GameMode::Link;
    (link ? record.isClickHint : record.isClickHintClassic) = c.propUsed;
    (link ? record.isClickShuffle : record.isClickShuffleClassic) = c.propUsed;
    record.isClickSwitch = c.propUsed;
    game.SetLevel(c.mode, c.level, Level(LevelType::LevelType1, 0, 5));
    game.Enter(c.mode, c.level);
    // The running hint countdown stands for the timers here: a tutorial holds it back.
    EXPECT_EQ(game.board().hintCountDownHandle.Running(), !c.tutorial);
    GameUI* ui = game.gd().gameUI;
    // Level 1 also falls through to the switch button, but the check below skips that level, as
    // its tutorial does not belong to a prop.
    GameObject* button = c.level == 2 ? ui->hintBtnObj : c.level == 3 ? ui->shuffleBtnObj : ui->switchBtnObj;
    if (c.tutorial && c.level > 1) {
        std::vector<GameObject*> expected;
        // The HUD may have no such button, and then the tutorial must list nothing to click, not a
        // null entry.
        if (button) expected.push_back(button);
        EXPECT_EQ(tutorial->needClickObjs, expected);
    }
    if (!c.tutorial) {
        EXPECT_FALSE(tutorial->isTutorialMode);
    }
}

// Level 1 starts its tutorial even with the flags set, levels 2 to 4 only while their own prop is
// unused, and level 5 none although its flags are clear.
INSTANTIATE_TEST_SUITE_P(
    Board, StartOfPlay,
    ::testing::Values(StartCase{"Level1", GameMode::Link, 1, true, true},
                      StartCase{"ClassicLevel1", GameMode::Classic, 1, true, true},
                      StartCase{"Level2HintTutorial", GameMode::Link, 2, false, true},
                      StartCase{"Level2HintUsed", GameMode::Link, 2, true, false},
                      StartCase{"Level3ShuffleTutorial", GameMode::Classic, 3, false, true},
                      StartCase{"Level3ShuffleUsed", GameMode::Classic, 3, true, false},
                      StartCase{"Level4SwitchTutorial", GameMode::Link, 4, false, true},
                      StartCase{"Level4SwitchUsed", GameMode::Classic, 4, true, false},
                      StartCase{"Level5", GameMode::Link, 5, false, false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(BoardSetup, ClassicEntersAfterItsFirstStart) {
    GameFixture game;
    game.SetLevel(GameMode::Classic, 6, Level(LevelType::LevelType1, 0, 5));
    game.Enter(GameMode::Classic, 6);
    EXPECT_TRUE(game.board().isInitialed);
    EXPECT_EQ(game.gd().currentTileTotalCnt, 16);
    // Classic keeps its own factor, Link's 1250, whether or not a Link board has set the shared one.
    EXPECT_EQ(GameData::tileSizeFactor, 1200);
    // Whole-number division again: 1250 / 6 is 208, where the shared factor of 1200 would give
    // 200.
    EXPECT_EQ(game.board().tileSize, 1250 / 6);
    EXPECT_EQ(Helper::PD().choiseSetClassc, 0);
}

}  // namespace
}  // namespace tp
