// A still board costs no frames: the loop sleeps until the clock's next step, and the clock keeps its time as
// it does at 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PropsClockBombSupport.h"

namespace tp::testing {
namespace {

// Steps as a front end following the engine's next-due time does: one frame when work is due, never longer
// than a quarter second (the engine cuts a frame to a third of a second). Returns the game times at which the
// clock's text changed, and counts the frames.
std::vector<double> RunSleeping(GameFixture& f, double seconds, int& frames) {
    std::vector<double> ticks;
    std::string shown = f.gd().gameUI->timeTx->text;
    const double end = f.engine().time() + seconds;
    frames = 0;
    while (f.engine().time() < end) {
        Engine::NextWork next = f.engine().NextDue();
        double wait = std::min(next.seconds, 0.25);
        if (next.loopingTweens) wait = std::min(wait, 1.0 / 30);
        f.headless().StepFrame(static_cast<float>(std::max(wait, 1.0 / 60)));
        ++frames;
        if (f.gd().gameUI->timeTx->text != shown) {
            shown = f.gd().gameUI->timeTx->text;
            ticks.push_back(f.engine().time());
        }
    }
    return ticks;
}

// Steps at 60 frames a second, as a loop that never sleeps does; the same clock readings for comparison.
std::vector<double> RunEveryFrame(GameFixture& f, double seconds) {
    std::vector<double> ticks;
    std::string shown = f.gd().gameUI->timeTx->text;
    const double end = f.engine().time() + seconds;
    while (f.engine().time() < end) {
        f.headless().StepFrame(kFrame);
        if (f.gd().gameUI->timeTx->text != shown) {
            shown = f.gd().gameUI->timeTx->text;
            ticks.push_back(f.engine().time());
        }
    }
    return ticks;
}

void EnterStillBoard(GameFixture& f) {
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6, 1.5f);  // past the deal and the pop-in
}

TEST(IdleBoard, AStillBoardSleepsUntilTheClocksNextStep) {
    std::vector<double> expected;
    {
        GameFixture reference;
        EnterStillBoard(reference);
        expected = RunEveryFrame(reference, 4.0);
    }
    GameFixture f;
    EnterStillBoard(f);
    ASSERT_TRUE(f.board().timeCountDownHandle.Running());
    // Nothing moves: the next work is the clock's step, less than a second away.
    Engine::NextWork next = f.engine().NextDue();
    EXPECT_FALSE(next.loopingTweens);
    EXPECT_GT(next.seconds, 0);
    EXPECT_LE(next.seconds, 1.0 + 1e-6);

    // Over four seconds the clock steps once a second in a handful of frames rather than the 240 of a 60 Hz
    // loop, each step at the same game time as when every frame runs (to within one of its frames).
    const int32_t before = f.gd().currentLevelTime;
    int frames = 0;
    std::vector<double> ticks = RunSleeping(f, 4.0, frames);
    ASSERT_EQ(ticks.size(), 4u);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 1.0, 1e-3);
    EXPECT_EQ(f.gd().currentLevelTime, before - 4);
    EXPECT_LE(frames, 4 * 5);
    ASSERT_EQ(expected.size(), ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], expected[i], kFrame + 1e-6);
}

}  // namespace
}  // namespace tp::testing
