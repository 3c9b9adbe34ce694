// The idle rule both front ends follow: how long after a frame began the next one is due.
#include <gtest/gtest.h>

#include <cmath>

#include "IdleRule.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "testing/Headless.h"

namespace tp {
namespace {

// Builds small headless engines, gives them routines, tweens or per-frame requests, and checks how
// many seconds IdleRule lets pass before the next frame and which reason it reports. Work goes on
// a bare Host component, because routines and tweens need a live object to belong to. A frame is
// stepped before most questions, so the answer reflects an engine already running. The last
// argument of the queries is the busy flag, which is expected to override everything else.
struct Host : Component {};

TEST(IdleRule, WaitsForTheNextDueWorkAtMostTheLongestWait) {
    using Reason = IdleRule::Reason;
    struct Case {
        const char* what;
        float routineSeconds;  // < 0: none
        double wait;
        Reason reason;
    } cases[] = {
        {"nothing waits", -1, IdleRule::kMaxWaitSeconds, Reason::LongestWait},
        {"a clock step in 0.1 s", 0.1f, 0.1, Reason::Routine},
        {"a clock step in a second", 1.0f, IdleRule::kMaxWaitSeconds, Reason::Routine},
        {"the hint button's pulse in 10 s", 10.0f, IdleRule::kMaxWaitSeconds, Reason::LongestWait},
    };
    for (const Case& c : cases) {
        Headless h;
        Host* host = h.engine().CreateObject("host")->AddComponent<Host>();
        h.StepFrame();
        if (c.routineSeconds >= 0) host->StartRoutine(DelayedAction(c.routineSeconds, false, [] {}));
        IdleRule::Wait wait = IdleRule::NextFrame(h.engine(), false);
        EXPECT_NEAR(wait.seconds, c.wait, 1e-6) << c.what;
        EXPECT_EQ(wait.reason, c.reason) << c.what << ": " << IdleRule::Name(wait.reason);
        EXPECT_EQ(IdleRule::SecondsUntilNextFrame(h.engine(), true), 0) << c.what << ", busy";
        EXPECT_EQ(IdleRule::NextFrame(h.engine(), true).reason, Reason::Busy) << c.what;
        // A front end that polls nothing waits for the work alone, however far away.
        IdleRule::Wait unbounded = IdleRule::NextFrame(h.engine(), false, IdleRule::kNoLongestWait);
        if (c.routineSeconds < 0)
            EXPECT_TRUE(std::isinf(unbounded.seconds)) << c.what;
        else
            EXPECT_NEAR(unbounded.seconds, c.routineSeconds, 1e-6) << c.what;
    }
}

TEST(IdleRule, MotionRunsAtTheDisplayRateAndEndlessLoopsAtTheLoopRate) {
    Headless h;
    Host* host = h.engine().CreateObject("host")->AddComponent<Host>();
    Sequence breathe = MakeSequence();
    breathe.Append(DOScale(host->transform(), 1.1f, 0.5f)).Append(DOScale(host->transform(), 1.0f, 0.5f));
    // A loop count of -1 never ends, so this sequence keeps asking for frames for the rest of the
    // test.
    breathe.SetLoops(-1);
    h.StepFrame();
    EXPECT_NEAR(IdleRule::SecondsUntilNextFrame(h.engine(), false), 1.0 / IdleRule::kLoopFrameRate, 1e-9);
    // A delayed action due sooner than the loop's next frame is not made late by it.
    host->StartRoutine(DelayedAction(0.01f, false, [] {}));
    EXPECT_NEAR(IdleRule::SecondsUntilNextFrame(h.engine(), false), 0.01, 1e-6);
    // A tween that ends is shown at the display's rate, unless it only decorates.
    Tween pulse = DOScale(host->transform(), 2.0f, 1.0f);
    EXPECT_EQ(IdleRule::SecondsUntilNextFrame(h.engine(), false), 0);
    EXPECT_EQ(IdleRule::NextFrame(h.engine(), false).reason, IdleRule::Reason::Tween);
    pulse.SetDecorative();
    // The 0.02 s step outlasts the 0.01 s routine but not the 1 s pulse, so the pulse is still
    // running and must now be paced like the loop.
    h.StepFrame(0.02f);  // the delayed action is done
    EXPECT_NEAR(IdleRule::SecondsUntilNextFrame(h.engine(), false), 1.0 / IdleRule::kLoopFrameRate, 1e-9);
    EXPECT_EQ(IdleRule::NextFrame(h.engine(), false).reason, IdleRule::Reason::Loop);
}

TEST(IdleRule, ALoopAskingForFewerFramesGetsNoMoreUnlessOtherMotionWantsThem) {
    // The request is made from Update, so it exists only once a frame has been stepped.
    struct Glow : Component {
        void Update() override { engine().RequestDecorativeFrame(); }
    };
    struct Case {
        const char* what;
        // A rate becomes a wait of 1 / rate, bounded on both sides: 15 gives 1/15 s, 120 would
        // give 1/120 s but is held to the loop rate, and 0.25 would give 4 s but is cut to
        // kMaxWaitSeconds.
        double slowRate;  // frames a second the slow loop asks for
        bool plainLoop;   // a loop that asks for no rate of its own
        bool glow;        // a component asking for decorative frames
        double wait;
        IdleRule::Reason reason;
    } cases[] = {
        {"a slow breathing pulse alone", 15, false, false, 1.0 / 15, IdleRule::Reason::Loop},
        {"a rate above the loop rate is held to it", 120, false, false, 1.0 / IdleRule::kLoopFrameRate,
         IdleRule::Reason::Loop},
        {"a rate below one frame a second: the longest wait", 0.25, false, false, IdleRule::kMaxWaitSeconds,
         IdleRule::Reason::LongestWait},
        {"beside an endless loop of no rate of its own", 15, true, false, 1.0 / IdleRule::kLoopFrameRate,
         IdleRule::Reason::Loop},
        {"beside a glowing tile", 15, false, true, 1.0 / IdleRule::kLoopFrameRate, IdleRule::Reason::Loop},
    };
    for (const Case& c : cases) {
        Headless h;
        Host* host = h.engine().CreateObject("host")->AddComponent<Host>();
        Sequence slow = MakeSequence();
        slow.Append(DOScale(host->transform(), 1.1f, 0.6f)).Append(DOScale(host->transform(), 1.0f, 0.6f));
        slow.SetLoops(-1).SetDecorativeRate(c.slowRate);
        Sequence plain = MakeSequence();
        // Without plainLoop the sequence stays empty, and the expected waits require that it does
        // not count as motion.
        if (c.plainLoop) plain.Append(DOMove(host->transform(), Vec3{5, 0, 0}, 0.5f)).SetLoops(-1);
        if (c.glow) h.engine().CreateObject("glow")->AddComponent<Glow>();
        h.StepFrame();
        IdleRule::Wait wait = IdleRule::NextFrame(h.engine(), false);
        EXPECT_NEAR(wait.seconds, c.wait, 1e-9) << c.what;
        EXPECT_EQ(wait.reason, c.reason) << c.what << ": " << IdleRule::Name(wait.reason);
    }
}

}  // namespace
}  // namespace tp
