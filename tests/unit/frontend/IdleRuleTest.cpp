// The idle rule both front ends follow: how long after a frame began the next one is due.
#include <gtest/gtest.h>

#include "IdleRule.h"
#include "testing/Headless.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {
namespace {

struct Host : Component {};

TEST(IdleRule, WaitsForTheNextDueWorkAtMostAQuarterSecond) {
    struct Case {
        const char* what;
        float routineSeconds;  // < 0: none
        double wait;
    } cases[] = {
        {"nothing waits", -1, IdleRule::kMaxWaitSeconds},
        {"a clock step in 0.1 s", 0.1f, 0.1},
        {"a clock step in a second", 1.0f, IdleRule::kMaxWaitSeconds},
    };
    for (const Case& c : cases) {
        Headless h;
        Host* host = h.engine().CreateObject("host")->AddComponent<Host>();
        h.StepFrame();
        if (c.routineSeconds >= 0) host->StartRoutine(DelayedAction(c.routineSeconds, false, [] {}));
        EXPECT_NEAR(IdleRule::SecondsUntilNextFrame(h.engine(), false), c.wait, 1e-6) << c.what;
        EXPECT_EQ(IdleRule::SecondsUntilNextFrame(h.engine(), true), 0) << c.what << ", busy";
    }
}

TEST(IdleRule, MotionRunsAtTheDisplayRateAndEndlessLoopsAtTheLoopRate) {
    Headless h;
    Host* host = h.engine().CreateObject("host")->AddComponent<Host>();
    Sequence breathe = MakeSequence();
    breathe.Append(DOScale(host->transform(), 1.1f, 0.5f)).Append(DOScale(host->transform(), 1.0f, 0.5f));
    breathe.SetLoops(-1);
    h.StepFrame();
    EXPECT_NEAR(IdleRule::SecondsUntilNextFrame(h.engine(), false), 1.0 / IdleRule::kLoopFrameRate, 1e-9);
    // A delayed action due sooner than the loop's next frame is not made late by it.
    host->StartRoutine(DelayedAction(0.01f, false, [] {}));
    EXPECT_NEAR(IdleRule::SecondsUntilNextFrame(h.engine(), false), 0.01, 1e-6);
    // A tween that ends is shown at the display's rate.
    DOScale(host->transform(), 2.0f, 1.0f);
    EXPECT_EQ(IdleRule::SecondsUntilNextFrame(h.engine(), false), 0);
}

}  // namespace
}  // namespace tp
