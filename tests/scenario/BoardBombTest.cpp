// Bombs on real boards: where they appear, the fuse in 0.1 s steps of single-precision burn, the explosion,
// the next bomb after a bomb tile is cleared by real taps, and freezing and resuming.
#include <gtest/gtest.h>

#include "PropsClockBombSupport.h"
#include "board/BoardOperations.h"
#include "game_data/Helper.h"
#include "scenes/Scenes.h"

namespace tp::testing {
namespace {

bool BombShown(GameTile* t) {
    return t->bombObj->activeInHierarchy();
}

int32_t BombsShown(BoardController& board) {
    int32_t n = 0;
    for (GameTile* t : board.tileArr) n += t && BombShown(t) ? 1 : 0;
    return n;
}

TEST(Bombs, AppearOnLinkFromLevelFortyAndOnClassicFromTheStart) {
    struct Case {
        GameMode mode;
        int32_t level;
        int32_t bombCnt;
        int32_t shown;
    } cases[] = {
        {GameMode::Link, 6, 3, 0},
        {GameMode::Link, BoardController::LINK_FIRST_BOMB_LEVEL - 1, 1, 0},
        {GameMode::Link, BoardController::LINK_FIRST_BOMB_LEVEL, 1, 1},
        {GameMode::Link, 80, 0, 0},
        {GameMode::Classic, 1, 1, 1},
        {GameMode::Classic, 6, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " level " + std::to_string(c.level));
        GameFixture f;
        SkipButtonTutorials(f);
        f.SetLevel(c.mode, c.level,
                   c.mode == GameMode::Link ? LinkLevel(LevelType::LevelType1, 0, c.bombCnt)
                                            : ClassicLevel(c.bombCnt));
        f.Enter(c.mode, c.level);
        BoardController& board = f.board();
        EXPECT_EQ(static_cast<int32_t>(board.bombTileList.size()), c.shown);
        EXPECT_EQ(BombsShown(board), c.shown);
        EXPECT_EQ(f.gd().currentBombCnt, c.bombCnt);
        if (c.shown) {
            GameTile* bomb = board.bombTileList[0];
            EXPECT_TRUE(bomb->bombCanvas->overrideSorting);
            EXPECT_TRUE(bomb->bombEffect->countDownHandle.Running());
            EXPECT_GT(bomb->bombEffect->time, 0.3f);  // burning since the deal, 0.6 s ago
        }
    }
}

// A 10-second fuse: +0.1 per step as a 32-bit float; just under half after 50 steps, and the bomb explodes at
// the 100th step after the first, when the sum has reached 10.
TEST(Bombs, TenSecondFuseExplodesAtTheHundredthStep) {
    GameFixture f;
    f.SetLevel(GameMode::Classic, 6, ClassicLevel(/*bombs=*/1));
    f.gd().gameMode = GameMode::Classic;
    Helper::CurrentSaveLv(6);
    EnterGameScreen(f.engine(), GameMode::Classic);
    BoardController& board = f.board();
    ASSERT_TRUE(StepUntil(
        f, [&] { return !board.bombTileList.empty(); }, 1.0f));
    f.gd().currentLvBombTime = 10;
    GameTile* tile = board.bombTileList[0];
    BombEffect* bomb = tile->bombEffect;
    Image* bar = bomb->barImg;
    ASSERT_NE(bar, nullptr);

    // The display starts burning in the frame after it is shown; count its steps from there.
    ASSERT_TRUE(StepUntil(
        f, [&] { return bomb->countDownHandle.Running(); }, 0.2f));
    EXPECT_EQ(bomb->time, 0.0f);
    EXPECT_EQ(bar->fillAmount, 0.0f);
    const float started = Seconds(f);
    int steps = 0;
    float last = bomb->time;
    float fillAt50 = -1;
    while (bomb->countDownHandle.Running() && steps < 200) {
        f.headless().StepFrame(kFrame);
        if (bomb->time != last) {
            ++steps;
            last = bomb->time;
            if (steps == 50) fillAt50 = bar->fillAmount;
        }
    }
    EXPECT_EQ(steps, 100);
    EXPECT_GE(bomb->time, 10.0f);
    EXPECT_LT(fillAt50, 0.5f);
    EXPECT_GT(fillAt50, 0.4999f);
    EXPECT_NEAR(Seconds(f) - started, 10.0f, 0.1f);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);

    // The board runs "BombExploded" on the next pass: every bomb is taken off, the panel opens.
    f.headless().StepFrame(kFrame);
    EXPECT_TRUE(board.bombTileList.empty());
    EXPECT_FALSE(BombShown(tile));
    EXPECT_TRUE(PanelShown(f.gd().gameUI->bombExplodePanel));
}

// The fuse burns on through a short pause, but the bomb only explodes at the first step that finds the game
// in normal play.
TEST(Bombs, AFuseThatRunsOutDuringAShortPauseExplodesWhenThePauseEnds) {
    GameFixture f;
    BombEffect* bomb = EnterClassicLevelWithOneBomb(f);
    ASSERT_NE(bomb, nullptr);
    BoardController& board = f.board();
    f.gd().currentLvBombTime = static_cast<int32_t>(bomb->time) + 1;  // runs out within a second
    board.PauseForWhile(2.0f);
    const float pauseEnd = Seconds(f) + 2.0f;
    f.Step(1.5f);
    EXPECT_GE(bomb->time, static_cast<float>(f.gd().currentLvBombTime));
    EXPECT_TRUE(bomb->countDownHandle.Running());
    EXPECT_EQ(board.bombTileList.size(), 1u);
    ASSERT_TRUE(StepUntil(
        f, [&] { return board.bombTileList.empty(); }, 1.0f));
    EXPECT_GE(Seconds(f), pauseEnd);
    EXPECT_LE(Seconds(f), pauseEnd + 0.1f + 3 * kFrame);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
}

// The bomb tile cleared by a real pair: the bomb count drops, and 0.65 s after the tap the next bomb is
// placed on another tile and starts from an empty bar.
TEST(Bombs, ClearingTheBombTileBringsTheNextBombAfterAMoment) {
    GameFixture f;
    f.SetLevel(GameMode::Classic, 6, ClassicLevel(/*bombs=*/2));
    f.Enter(GameMode::Classic, 6);
    BoardController& board = f.board();
    ASSERT_EQ(board.bombTileList.size(), 1u);
    GameTile* bombTile = board.bombTileList[0];
    f.SetAllFacesDistinct();
    // A partner beside the bomb tile, and a second pair elsewhere so that nothing reshuffles.
    const int32_t c = bombTile->column, r = bombTile->row;
    const int32_t pc = c < board.maxColumn - 2 ? c + 1 : c - 1;
    f.SetFace(c, r, 7);
    f.SetFace(pc, r, 7);
    const int32_t otherRow = r < board.maxRow - 2 ? r + 1 : r - 1;
    f.SetFace(c, otherRow, 8);
    f.SetFace(pc, otherRow, 8);
    board.matchableTileList.clear();

    f.TapCell(c, r);
    f.TapCell(pc, r);
    const float cleared = Seconds(f);
    EXPECT_TRUE(bombTile->isCleaning);
    EXPECT_TRUE(board.bombTileList.empty());
    EXPECT_EQ(f.gd().currentBombCnt, 1);
    f.Step(0.6f);
    EXPECT_EQ(BombsShown(board), 0);
    ASSERT_TRUE(StepUntil(
        f, [&] { return !board.bombTileList.empty(); }, 0.2f));
    EXPECT_NEAR(Seconds(f) - cleared, 0.65f, 2 * kFrame);
    GameTile* next = board.bombTileList[0];
    EXPECT_FALSE(next->isCleaning);
    EXPECT_TRUE(BombShown(next));
    f.headless().StepFrame(kFrame);
    EXPECT_EQ(next->bombEffect->time, 0.0f);
    EXPECT_EQ(next->bombEffect->barImg->fillAmount, 0.0f);
}

// A bomb lands only on a tile whose removal has not started; with no such tile in 101 draws there is none.
TEST(Bombs, NeverLandOnATileBeingRemoved) {
    for (int32_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        GameFixture f;
        f.SetLevel(GameMode::Classic, 6, ClassicLevel(/*bombs=*/1));
        f.Enter(GameMode::Classic, 6);
        BoardController& board = f.board();
        board.ClearBomb();
        GameTile* spared = f.Tile(2, 3);
        for (GameTile* t : board.tileArr)
            if (t) t->isCleaning = !(keep && t == spared);
        for (int i = 0; i < 20; ++i) board.AddBombWork();
        if (keep) {
            ASSERT_FALSE(board.bombTileList.empty());
            for (GameTile* t : board.bombTileList) EXPECT_EQ(t, spared);
        } else {
            EXPECT_TRUE(board.bombTileList.empty());
        }
    }
}

// Pausing freezes the bar and the pulse; resuming as the pause panel does goes on from where it stood.
TEST(Bombs, PausingFreezesTheBarAndResumingContinuesIt) {
    GameFixture f;
    BombEffect* bomb = EnterClassicLevelWithOneBomb(f);
    ASSERT_NE(bomb, nullptr);
    BoardController& board = f.board();
    f.Step(2.0f);

    board.Invoke(BoardOp::PauseBtnClick, 0);
    f.headless().StepFrame(kFrame);
    ASSERT_FALSE(bomb->countDownHandle.Running());
    const float time = bomb->time;
    const float fill = bomb->barImg->fillAmount;
    const Vec3 scale = bomb->transform().localScale;
    f.Step(5.0f);
    EXPECT_EQ(bomb->time, time);
    EXPECT_EQ(bomb->barImg->fillAmount, fill);
    EXPECT_EQ(bomb->transform().localScale.x, scale.x);

    // The pause panel's resume.
    for (const char* op : {BoardOp::StartTimeCountDown, BoardOp::StartHintCountDown, BoardOp::ResumeBomb})
        board.Invoke(op, 0);
    f.gd().currentGameState = GameState::normal;
    f.headless().StepFrame(kFrame);
    EXPECT_TRUE(bomb->countDownHandle.Running());
    EXPECT_EQ(bomb->time, time);  // the first step of the new countdown adds nothing
    f.Step(1.0f);
    EXPECT_NEAR(bomb->time, time + 1.0f, 0.15f);
    EXPECT_GT(bomb->barImg->fillAmount, fill);
    bool pulsing = false;
    Watch(f, 1.6f, [&] { pulsing = pulsing || bomb->transform().localScale.x > 1.5f; });
    EXPECT_TRUE(pulsing);

    // A second resume does not make the bomb burn twice as fast.
    board.ResumeBomb();
    const float before = bomb->time;
    f.Step(1.0f);
    EXPECT_NEAR(bomb->time, before + 1.0f, 0.15f);
}

}  // namespace
}  // namespace tp::testing
