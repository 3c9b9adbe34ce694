// A still board costs no frames: the loop sleeps until the clock's next step or the hint button's next
// pulse, shows the pulse at the loop rate, and the game keeps its times as it does at 60 frames a second;
// after a tutorial step on Link 2 to 4 only the free hint asks for frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "IdleRule.h"
#include "PopupSupport.h"
#include "PropsClockBombSupport.h"
#include "board/GameTile.h"
#include "screens/GameTutorial.h"

namespace tp::testing {
namespace {

// When the clock's text changed and when the hint button began a pulse, in game seconds.
struct Seen {
    std::vector<double> ticks;
    std::vector<double> pulses;
    int frames = 0;
};

// Watches the HUD after every frame that `step` runs, for `seconds` of game time.
template <class StepFn>
Seen Run(GameFixture& f, double seconds, StepFn step) {
    Seen seen;
    GameUI* ui = f.gd().gameUI;
    std::string shown = ui->timeTx ? ui->timeTx->text : "";
    const double end = f.engine().time() + seconds;
    while (f.engine().time() < end) {
        step();
        ++seen.frames;
        if (ui->timeTx && ui->timeTx->text != shown) {
            shown = ui->timeTx->text;
            seen.ticks.push_back(f.engine().time());
        }
        const bool scaled = ui->hintBtnObj && ui->hintBtnObj->transform().localScale.x < 1 - 1e-4f;
        // A pulse shrinks the button twice within 0.8 s.
        if (scaled && (seen.pulses.empty() || f.engine().time() - seen.pulses.back() > 1))
            seen.pulses.push_back(f.engine().time());
    }
    return seen;
}

// Steps as a front end following the idle rule does: each frame comes when the rule's wait is over (a
// display frame at least), and game time moves on by the whole wait. The watch ends at `seconds`.
Seen RunSleeping(GameFixture& f, double seconds) {
    const double end = f.engine().time() + seconds;
    return Run(f, seconds, [&f, end] {
        IdleRule::Wait wait = IdleRule::NextFrame(f.engine(), false);
        const double dt = std::min(std::max(wait.seconds, 1.0 / 60), end - f.engine().time());
        f.headless().StepFrame(static_cast<float>(dt), static_cast<float>(dt));
    });
}

// Steps at 60 frames a second, as a loop that never sleeps does.
Seen RunEveryFrame(GameFixture& f, double seconds) {
    return Run(f, seconds, [&f] { f.headless().StepFrame(kFrame); });
}

void ExpectSameTimes(const std::vector<double>& slept, const std::vector<double>& everyFrame, double within,
                     const char* what) {
    ASSERT_EQ(slept.size(), everyFrame.size()) << what;
    for (size_t i = 0; i < slept.size(); ++i)
        EXPECT_NEAR(slept[i], everyFrame[i], within) << what << " " << i;
}

void EnterClockBoard(GameFixture& f) {
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6, 1.5f);  // past the deal and the pop-in
}

void EnterBoardWithoutClock(GameFixture& f) {
    SkipButtonTutorials(f);
    f.SetLevel(GameMode::Classic, 3, ClassicLevel());
    f.Enter(GameMode::Classic, 3, 1.5f);
}

TEST(IdleBoard, AStillBoardSleepsUntilTheClocksNextStep) {
    Seen expected;
    {
        GameFixture reference;
        EnterClockBoard(reference);
        expected = RunEveryFrame(reference, 4.0);
    }
    GameFixture f;
    EnterClockBoard(f);
    ASSERT_TRUE(f.board().timeCountDownHandle.Running());
    // Nothing moves: the next work is the clock's step, less than a second away.
    Engine::NextWork next = f.engine().NextDue();
    EXPECT_FALSE(next.decorativeMotion);
    EXPECT_GT(next.seconds, 0);
    EXPECT_LE(next.seconds, 1.0 + 1e-6);

    // Over four seconds the clock steps once a second in a frame or two per step rather than the 240
    // frames of a 60 Hz loop, each step at the same game time as when every frame runs (to within one of
    // its frames).
    const int32_t before = f.gd().currentLevelTime;
    Seen seen = RunSleeping(f, 4.0);
    ASSERT_EQ(seen.ticks.size(), 4u);
    for (size_t i = 1; i < seen.ticks.size(); ++i) EXPECT_NEAR(seen.ticks[i] - seen.ticks[i - 1], 1.0, 1e-3);
    EXPECT_EQ(f.gd().currentLevelTime, before - 4);
    EXPECT_LE(seen.frames, 4 * 2);
    ExpectSameTimes(seen.ticks, expected.ticks, kFrame + 1e-6, "clock step");
}

TEST(IdleBoard, ABoardWithoutClockSleepsUntilTheHintButtonsPulse) {
    constexpr double kSeconds = 25;  // the button pulses after 10 s and 20 s without a match
    Seen expected;
    {
        GameFixture reference;
        EnterBoardWithoutClock(reference);
        expected = RunEveryFrame(reference, kSeconds);
    }
    GameFixture f;
    EnterBoardWithoutClock(f);
    ASSERT_FALSE(f.board().timeCountDownHandle.Running());
    ASSERT_TRUE(f.board().hintCountDownHandle.Running());
    ASSERT_NE(f.gd().gameUI->hintBtnObj, nullptr);
    Engine::NextWork next = f.engine().NextDue();
    EXPECT_FALSE(next.decorativeMotion);
    EXPECT_GT(next.seconds, 1.0);  // the countdown's wait: nothing else is due

    Seen seen = RunSleeping(f, kSeconds);
    ASSERT_EQ(expected.pulses.size(), 2u);
    // Each shown within one frame of the loop rate of when it shows at 60 frames a second.
    ExpectSameTimes(seen.pulses, expected.pulses, 1.0 / IdleRule::kLoopFrameRate + 1e-6, "hint button pulse");
    // Each 0.8 s pulse is shown at the loop rate, the waits between take a frame a second at most: a few
    // dozen frames instead of 1500.
    const int pulseFrames = static_cast<int>(0.8 * IdleRule::kLoopFrameRate) + 2;
    EXPECT_LE(seen.frames, 2 * pulseFrames + static_cast<int>(kSeconds / IdleRule::kMaxWaitSeconds) + 2);
    EXPECT_FLOAT_EQ(f.gd().gameUI->hintBtnObj->transform().localScale.x, 1.0f);  // the pulse ended at rest
}

// Link levels 2 to 4 once their tutorial's prop button is tapped: the first Link levels show a free hint
// after FREE_HINT_WAIT without a match, pulsing a joinable set, and nothing else asks for frames: no hand,
// cover or prop effect left running. Stepped as the desktop's loop does (no longest wait), from the end of
// the tap's own effects over the first free hint to just before the second.
TEST(IdleBoard, AfterATutorialStepOnlyTheFreeHintAsksForFrames) {
    const struct {
        int32_t level;
        GameObject* GameUI::*button;
    } cases[] = {{BoardController::HINT_TUTORIAL_LEVEL, &GameUI::hintBtnObj},
                 {BoardController::SHUFFLE_TUTORIAL_LEVEL, &GameUI::shuffleBtnObj},
                 {BoardController::SWITCH_TUTORIAL_LEVEL, &GameUI::switchBtnObj}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        GameFixture f;
        f.SetLevel(GameMode::Link, c.level, LinkLevel());
        f.Enter(GameMode::Link, c.level, 1.5f);
        GameTutorial* tutorial = f.gd().gameTutorial;
        ASSERT_NE(tutorial, nullptr);
        ASSERT_TRUE(tutorial->isTutorialMode);
        GameObject* button = f.gd().gameUI->*c.button;
        ASSERT_NE(button, nullptr);
        popup::TapObject(f, button);
        f.Step(2.0f);  // the tutorial has ended (level 2: its tiles stay marked a second more), the tap's effect
        ASSERT_FALSE(tutorial->isTutorialMode);
        ASSERT_FALSE(tutorial->IsHandShown());
        ASSERT_TRUE(f.board().hintCountDownHandle.Running());

        // When each frame ran, and whether some tile's frame was pulsed by the hint in it.
        std::vector<std::pair<double, bool>> frames;
        const double end = f.engine().time() + BoardController::FREE_HINT_WAIT + GameTile::HINT_EFFECT_TIME;
        while (f.engine().time() < end) {
            const IdleRule::Wait wait = IdleRule::NextFrame(f.engine(), false, IdleRule::kNoLongestWait);
            const double dt = std::max(wait.seconds, 1.0 / 60);
            if (f.engine().time() + dt > end) break;
            f.headless().StepFrame(static_cast<float>(dt), static_cast<float>(dt));
            bool scaled = false;
            for (GameTile* tile : f.board().tileArr)
                scaled = scaled || (tile && tile->tileFrame && std::abs(FrameScale(tile) - 1) > 1e-4f);
            frames.emplace_back(f.engine().time(), scaled);
        }
        const auto first = std::find_if(frames.begin(), frames.end(), [](const auto& fr) { return fr.second; });
        ASSERT_NE(first, frames.end()) << "no free hint";
        const auto last = std::find_if(frames.rbegin(), frames.rend(), [](const auto& fr) { return fr.second; });
        EXPECT_LE(last->first - first->first, GameTile::HINT_EFFECT_TIME + 1e-3);
        // Outside the pulse: the frame that leaves the set at rest and the end of the props' cool-down
        // (HINT_COOLDOWN); nothing before the pulse (the countdown's wake starts it).
        const auto outside = (first - frames.begin()) + (last - frames.rbegin());
        EXPECT_LE(outside, 2) << frames.size() << " frames";
    }
}

}  // namespace
}  // namespace tp::testing
