// The level clock, the short input pause, the pause button and the prop buttons' cool-down, on real boards
// stepped on the injected clock.
#include <gtest/gtest.h>

#include "PropsClockBombSupport.h"
#include "board/BoardOperations.h"
#include "board/Props.h"
#include "game_data/Helper.h"
#include "scenes/Scenes.h"

namespace tp::testing {
namespace {

std::string TimeText(GameFixture& f) {
    return f.gd().gameUI->timeTx->text;
}

TEST(BoardClockFormat, MinutesAndSecondsClampedToTheShownRange) {
    struct Case {
        int32_t seconds;
        const char* shown;
    } cases[] = {{75, "01:15"},  {0, "00:00"},   {-1, "00:00"},   {-300, "00:00"}, {9, "00:09"},
                 {600, "10:00"}, {999, "16:39"}, {1000, "16:39"}, {86400, "16:39"}};
    for (const Case& c : cases) EXPECT_EQ(BoardController::FormatTime(c.seconds), c.shown) << c.seconds;
}

TEST(BoardClock, TheLastLevelBeforeTheClockShowsDashesAndNeverTimesOut) {
    constexpr int32_t level = BoardController::FIRST_TIMED_LEVEL - 1;
    GameFixture f;
    SkipButtonTutorials(f);
    f.SetLevel(GameMode::Link, level, LinkLevel());
    f.Enter(GameMode::Link, level);
    const int32_t fullTime = f.gd().currentLevelMaxTime;
    ASSERT_GT(fullTime, 0);
    bool alwaysDashes = true;
    Watch(f, static_cast<float>(fullTime) + 20.0f,
          [&] { alwaysDashes = alwaysDashes && TimeText(f) == "--:--"; });
    EXPECT_TRUE(alwaysDashes);
    EXPECT_EQ(f.gd().currentLevelTime, fullTime);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_FALSE(f.board().timeCountDownHandle.Running());
}

TEST(BoardClock, LevelFiveShowsItsFullTimeAtOnceAndCountsDownEverySecond) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 5, LinkLevel());
    f.gd().gameMode = GameMode::Link;
    Helper::CurrentSaveLv(5);
    EnterGameScreen(f.engine(), GameMode::Link);
    // Before the deal the data setup shows dashes.
    f.headless().StepFrame(kFrame);
    EXPECT_EQ(TimeText(f), "--:--");
    const int32_t fullTime = f.gd().currentLevelMaxTime;
    ASSERT_EQ(fullTime, 58 + 28);  // LevelType1 without movement, plus 28 s for level 5

    // The clock starts with play, after the 0.4 s deal, showing the full time in that very frame.
    ASSERT_TRUE(StepUntil(
        f, [&] { return TimeText(f) != "--:--"; }, 1.0f));
    const float started = Seconds(f);
    EXPECT_NEAR(started, 0.4f, 2 * kFrame);
    EXPECT_EQ(TimeText(f), BoardController::FormatTime(fullTime));

    // Then one second off per second of game time.
    for (int32_t tick = 1; tick <= 3; ++tick) {
        ASSERT_TRUE(StepUntil(
            f, [&] { return f.gd().currentLevelTime == fullTime - tick; }, 1.5f));
        EXPECT_NEAR(Seconds(f) - started, static_cast<float>(tick), 1.5f * kFrame);
        EXPECT_EQ(TimeText(f), BoardController::FormatTime(fullTime - tick));
        EXPECT_EQ(f.board().levelCompleteTimer, tick);
    }
}

TEST(BoardClock, StartingTwiceLeavesOneClock) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    BoardController& board = f.board();
    f.gd().currentLevelTime = 50;
    board.StartTimeCountDown();
    board.StartTimeCountDown();
    f.Step(3.05f);
    EXPECT_EQ(f.gd().currentLevelTime, 47);
    EXPECT_EQ(TimeText(f), "00:47");
}

TEST(BoardClock, ShowsTheClampedTimeForLongAndNegativeTimes) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    f.gd().currentLevelTime = 1200;
    f.board().StartTimeCountDown();
    EXPECT_EQ(TimeText(f), "16:39");
    // Below zero while paused: no time-up, the clock goes on and shows 00:00.
    f.gd().currentGameState = GameState::pause;
    f.gd().currentLevelTime = 1;
    f.board().StartTimeCountDown();
    f.Step(3.05f);
    EXPECT_EQ(f.gd().currentLevelTime, -2);
    EXPECT_EQ(TimeText(f), "00:00");
    EXPECT_TRUE(f.board().timeCountDownHandle.Running());
}

// Time up in normal play: the clock stops at the step that finds 0, the game pauses, and 0.5 s later the
// bombs freeze and the time-up panel opens.
TEST(BoardClock, TimeUpFreezesTheBombAndOpensThePanelHalfASecondLater) {
    GameFixture f;
    BombEffect* bomb = EnterClassicLevelWithOneBomb(f);
    ASSERT_NE(bomb, nullptr);
    BoardController& board = f.board();

    f.gd().currentLevelTime = 2;
    board.StartTimeCountDown();
    ASSERT_TRUE(StepUntil(
        f, [&] { return f.gd().currentLevelTime == 0; }, 2.5f));
    const float timeUp = Seconds(f);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_FALSE(board.timeCountDownHandle.Running());
    EXPECT_EQ(TimeText(f), "00:00");

    // The bomb still burns during the half second...
    const float burnt = bomb->time;
    f.Step(0.4f);
    EXPECT_GT(bomb->time, burnt + 0.3f);
    EXPECT_FALSE(PanelShown(f.gd().gameUI->timeUpPanel));
    // ...and stops when the panel opens.
    ASSERT_TRUE(StepUntil(
        f, [&] { return !bomb->countDownHandle.Running(); }, 0.3f));
    EXPECT_NEAR(Seconds(f) - timeUp, 0.5f, 2 * kFrame);
    EXPECT_TRUE(PanelShown(f.gd().gameUI->timeUpPanel));
    const float frozen = bomb->time;
    f.Step(3.0f);
    EXPECT_EQ(bomb->time, frozen);
    EXPECT_EQ(f.gd().currentLevelTime, 0);  // the clock has ended
}

// The time runs out during the 0.7 s pause after a removal on a level that moves: no time-up then; it comes
// at the first clock step after the pause has ended.
TEST(BoardClock, TimeUpDuringAShortPauseFiresAtTheFirstStepAfterIt) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 45, LinkLevel(LevelType::LevelType1, /*movement=*/1));
    f.Enter(GameMode::Link, 45);
    BoardController& board = f.board();
    f.SetAllFacesDistinct();
    for (int32_t c = 1; c <= 3; ++c) {
        f.SetFace(c, 1, 7);  // the set to remove
        f.SetFace(c, 2, 8);  // a set left over, so nothing reshuffles afterwards
    }
    board.matchableTileList.clear();

    f.gd().currentLevelTime = 1;
    board.StartTimeCountDown();
    const float t0 = Seconds(f);
    EXPECT_EQ(TimeText(f), "00:01");
    f.Step(0.5f);
    f.TapCell(1, 1);
    f.TapCell(2, 1);
    f.TapCell(3, 1);
    ASSERT_TRUE(f.Tile(1, 1)->isCleaning);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);

    // The step at 1 s finds 0 during the pause: nothing happens, the clock goes on.
    ASSERT_TRUE(StepUntil(
        f, [&] { return f.gd().currentLevelTime == 0; }, 1.0f));
    EXPECT_NEAR(Seconds(f) - t0, 1.0f, 2 * kFrame);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_TRUE(board.timeCountDownHandle.Running());
    ASSERT_TRUE(StepUntil(
        f, [&] { return f.gd().currentGameState == GameState::normal; }, 0.5f));

    // The next step, at 2 s, finds it below 0 in normal play: time up.
    ASSERT_TRUE(StepUntil(
        f, [&] { return f.gd().currentLevelTime == -1; }, 1.0f));
    EXPECT_NEAR(Seconds(f) - t0, 2.0f, 2 * kFrame);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_FALSE(board.timeCountDownHandle.Running());
    EXPECT_EQ(TimeText(f), "00:00");
    f.Step(0.6f);
    EXPECT_TRUE(PanelShown(f.gd().gameUI->timeUpPanel));
    f.Step(2.0f);
    EXPECT_EQ(f.gd().currentLevelTime, -1);
}

TEST(BoardPause, ShortPauseEndsAfterItsTimeAndANewOneReplacesIt) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    BoardController& board = f.board();
    board.PauseForWhile(1.0f);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    f.Step(0.5f);
    board.PauseForWhile(1.0f);  // replaces the first: it no longer ends the pause at 1 s
    f.Step(0.7f);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    f.Step(0.35f);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_FALSE(board.pauseEndHandle.Running());
}

TEST(BoardPause, PauseButtonWorksOnlyInNormalPlayOnABoardWithTiles) {
    struct Case {
        const char* name;
        std::function<void(GameFixture&)> arrange;
        bool pauses;
    } cases[] = {
        {"normal play", [](GameFixture&) {}, true},
        {"during a short pause", [](GameFixture& f) { f.board().PauseForWhile(1.0f); }, false},
        {"on an empty board", [](GameFixture& f) { f.gd().currentTileTotalCnt = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture f;
        BombEffect* bomb = EnterClassicLevelWithOneBomb(f);
        ASSERT_NE(bomb, nullptr);
        BoardController& board = f.board();
        c.arrange(f);
        board.Invoke(BoardOp::PauseBtnClick, 0);
        f.headless().StepFrame(kFrame);
        EXPECT_EQ(bomb->countDownHandle.Running(), !c.pauses);
        if (c.pauses) {
            EXPECT_EQ(f.gd().currentGameState, GameState::pause);
            EXPECT_TRUE(PanelShown(f.gd().gameUI->gamePausePanel));
            // Nothing ends this pause but the panel: a second later the game is still paused.
            f.Step(1.2f);
            EXPECT_EQ(f.gd().currentGameState, GameState::pause);
        }
    }
}

TEST(BoardPause, CooldownDisablesThePropButtonsAndEachCallEnablesThemAfterItsOwnTime) {
    GameFixture f;
    EnsurePropButtons(f);
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    BoardController& board = f.board();
    ASSERT_EQ(board.usePropNeedDisableBtns.size(), Props().size());
    auto allEnabled = [&] {
        for (Button* b : board.usePropNeedDisableBtns)
            if (!b->interactable) return false;
        return true;
    };
    auto allDisabled = [&] {
        for (Button* b : board.usePropNeedDisableBtns)
            if (b->interactable) return false;
        return true;
    };
    board.CooldownBtns(1.5f);
    EXPECT_TRUE(allDisabled());
    f.Step(1.0f);
    board.CooldownBtns(2.0f);
    f.Step(0.45f);
    EXPECT_TRUE(allDisabled());
    // The first call's end comes at 1.5 s and enables the buttons although the second asked for 3 s.
    f.Step(0.1f);
    EXPECT_TRUE(allEnabled());
}

TEST(BoardPause, AButtonARuleTurnedOffStaysOffWhenACooldownEnds) {
    GameFixture f;
    EnsurePropButtons(f);
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    BoardController& board = f.board();
    ASSERT_EQ(board.usePropNeedDisableBtns.size(), Props().size());
    Button* off = board.usePropNeedDisableBtns[1];
    Button* other = board.usePropNeedDisableBtns[0];

    board.CooldownBtns(1.0f);
    board.SetPropBtnOff(off, true);
    f.Step(1.05f);
    EXPECT_TRUE(other->interactable);
    EXPECT_FALSE(off->interactable) << "the cool-down's end turned on a button the rule keeps off";

    // The rule lets it go during a second cool-down: it waits for that cool-down's end.
    board.CooldownBtns(1.0f);
    board.SetPropBtnOff(off, false);
    EXPECT_FALSE(off->interactable);
    f.Step(1.05f);
    EXPECT_TRUE(off->interactable);
    EXPECT_TRUE(other->interactable);
}

}  // namespace
}  // namespace tp::testing
