// The engine's next-due time: when it next has work without input, which the front ends sleep until.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "testing/Headless.h"

namespace tp {
namespace {

// Invoke finds an operation by its string, so the name registered in Awake must match the "Ping"
// the tests pass; pings counts the runs.
struct Host : Component {
    void Awake() override {
        RegisterOperation("Ping", [this] { ++pings; });
    }
    int pings = 0;
};

class NextDueTest : public ::testing::Test {
protected:
    // A started host: a component still to start is work for the next frame.
    Host* MakeHost() {
        Host* host = h.engine().CreateObject("host")->AddComponent<Host>();
        // Without this frame the host's pending Start would hold Due() at 0 and hide the wait a
        // test is about.
        h.StepFrame();
        return host;
    }
    double Due() { return h.engine().NextDue().seconds; }
    Headless h;
};

constexpr double kNever = Engine::NextWork::kNever;

TEST_F(NextDueTest, NothingWaitingIsNeverDue) {
    // Not MakeHost, which would already step past the frame in which Start is due.
    h.engine().CreateObject("host")->AddComponent<Host>();
    EXPECT_EQ(Due(), 0);  // its Start comes in the next frame
    h.StepFrame();
    EXPECT_EQ(Due(), kNever);
    EXPECT_FALSE(h.engine().NextDue().decorativeMotion);
    EXPECT_FALSE(h.engine().IsAnimating());
}

// A plain wait shortens the due time but does not count as animating, so a front end may sleep
// through it.
TEST_F(NextDueTest, TimedWaitsCountDownWithGameTime) {
    struct Case {
        const char* what;
        float seconds;
        bool realTime;
    } cases[] = {{"game-time routine", 0.5f, false}, {"real-time routine", 0.8f, true}};
    for (const Case& c : cases) {
        // A fresh engine for each case, so the first routine's wait cannot be the earliest one in
        // the second.
        Headless local;
        Host* host = local.engine().CreateObject("host")->AddComponent<Host>();
        local.StepFrame();
        host->StartRoutine(DelayedAction(c.seconds, c.realTime, [] {}));
        EXPECT_NEAR(local.engine().NextDue().seconds, c.seconds, 1e-6) << c.what;
        local.Step(0.2f);
        // After 0.2 s the game-time routine has 0.3 s left and the real-time one 0.6 s.
        EXPECT_NEAR(local.engine().NextDue().seconds, c.seconds - 0.2, 1e-3) << c.what;
        EXPECT_FALSE(local.engine().IsAnimating()) << c.what;
    }
}

// The due time is the minimum over both kinds of wait and both clocks: 1.0 and 0.3 give 0.3, then
// a real-time 0.1 takes over.
TEST_F(NextDueTest, TheEarliestOfRoutinesAndInvokesIsDue) {
    Host* host = MakeHost();
    host->StartRoutine(DelayedAction(1.0f, false, [] {}));
    host->Invoke("Ping", 0.3f);
    EXPECT_NEAR(Due(), 0.3, 1e-6);
    host->StartRoutine(DelayedAction(0.1f, true, [] {}));
    EXPECT_NEAR(Due(), 0.1, 1e-6);
}

// The Invoke is due at 0.25 s and the routine at 0.3 s. The frames are 0.248 s, 0.002 s and 0.05 s
// long, all below the cap on a frame's time. Due() is narrowed to float, and the work must still
// run in that very frame, not one later.
TEST_F(NextDueTest, SleepingUntilTheDueTimeRunsTheWorkInThatFrame) {
    Host* host = MakeHost();
    bool ran = false;
    host->StartRoutine(DelayedAction(0.3f, false, [&] { ran = true; }));
    host->Invoke("Ping", 0.25f);
    h.StepFrame(static_cast<float>(Due()) - 0.002f);  // woken a little early: nothing yet
    EXPECT_EQ(host->pings, 0);
    h.StepFrame(static_cast<float>(Due()));
    EXPECT_EQ(host->pings, 1);
    EXPECT_FALSE(ran);
    h.StepFrame(static_cast<float>(Due()));
    EXPECT_TRUE(ran);
    EXPECT_EQ(Due(), kNever);
}

// Work that must be looked at in every frame has no time to count down, so it reports 0 and counts
// as animating. The coroutine lambda captures nothing because its closure is gone after the
// statement while the suspended routine lives on.
TEST_F(NextDueTest, WorkForTheNextFrameIsDueAtOnce) {
    struct Case {
        const char* what;
        std::function<void(Headless&, Host*)> make;
    } cases[] = {
        {"next-frame routine",
         [](Headless&, Host* host) { host->StartRoutine([]() -> Routine { co_await NextFrame(); }()); }},
        {"condition routine",
         [](Headless&, Host* host) { host->StartRoutine(ConditionalAction([] { return false; }, [] {})); }},
        {"invoke without delay", [](Headless&, Host* host) { host->Invoke("Ping", 0); }},
        {"queued tap",
         [](Headless& h, Host*) {
             h.TapScreen({10, 10});
         }},
        {"tween that ends", [](Headless&, Host* host) { DOScale(host->transform(), 2.0f, 1.0f); }},
    };
    for (const Case& c : cases) {
        Headless local;
        Host* host = local.engine().CreateObject("host")->AddComponent<Host>();
        // Gets the host's Start out of the way; otherwise the 0 below would prove nothing about
        // the case.
        local.StepFrame();
        c.make(local, host);
        EXPECT_EQ(local.engine().NextDue().seconds, 0) << c.what;
        EXPECT_TRUE(local.engine().IsAnimating()) << c.what;
    }
}

// Motion that never ends is reported through decorativeMotion and leaves seconds to the real work,
// so a front end can draw it at a lower rate without missing the routine.
TEST_F(NextDueTest, EndlessLoopsAreToldApartAndPausedTweensDoNotCount) {
    Host* host = MakeHost();
    host->StartRoutine(DelayedAction(1.0f, false, [] {}));
    Sequence breathe = MakeSequence();
    breathe.Append(DOScale(host->transform(), 1.1f, 0.5f)).Append(DOScale(host->transform(), 1.0f, 0.5f));
    breathe.SetLoops(-1);
    h.StepFrame();
    Engine::NextWork next = h.engine().NextDue();
    EXPECT_TRUE(next.decorativeMotion);
    EXPECT_NEAR(next.seconds, 1.0 - 1.0 / 60, 1e-3);  // the loop does not hide the routine's due time
    EXPECT_TRUE(h.engine().IsAnimating());
    // Pausing the loop drops both the flag and IsAnimating, though the routine still waits.
    breathe.Pause();
    EXPECT_FALSE(h.engine().NextDue().decorativeMotion);
    EXPECT_FALSE(h.engine().IsAnimating());
}

// A finite tween normally makes the next frame due at once; SetDecorative moves it to the flag, so
// seconds stays at kNever even though the pulse ends.
TEST_F(NextDueTest, DecorativeMotionEndsWhenItWouldButIsToldApart) {
    Host* host = MakeHost();
    Sequence pulse = MakeSequence();
    pulse.Append(DOScale(host->transform(), 0.8f, 0.2f)).Append(DOScale(host->transform(), 1.0f, 0.2f));
    pulse.SetLoops(2).SetDecorative();
    Engine::NextWork next = h.engine().NextDue();
    EXPECT_TRUE(next.decorativeMotion);
    EXPECT_EQ(next.seconds, kNever);
    // Shown at half the display's rate, it still ends after its 0.8 s, at rest.
    const double start = h.engine().time();
    while (pulse.IsActive() && h.engine().time() - start < 2) h.StepFrame(1.0f / 30);
    // Two loops of 0.2 + 0.2 s make 0.8 s. The tween's first step is shorter than the 1/30 s frame
    // it happens in, so game time runs slightly ahead; the tolerance is one frame. The loop above
    // gives up after 2 s, so a pulse that never ends fails here instead of hanging.
    EXPECT_NEAR(h.engine().time() - start, 0.8 + Engine::kFirstTweenStep, 1.0 / 30 + 1e-4);
    EXPECT_FLOAT_EQ(host->transform().localScale.x, 1.0f);
    EXPECT_FALSE(h.engine().NextDue().decorativeMotion);
}

// A delayed tween is a timed wait until its delay is over, and work for each frame after that.
TEST_F(NextDueTest, ATweenInItsDelayIsDueWhenItStarts) {
    Host* host = MakeHost();
    DOScale(host->transform(), 2.0f, 1.0f).SetDelay(1.5f);
    EXPECT_NEAR(Due(), 1.5, 1e-6);
    h.StepFrame(0.25f);  // a tween's first step is one display frame at most
    EXPECT_NEAR(Due(), 1.5 - Engine::kFirstTweenStep, 1e-6);
    // Only the first step is shortened: this one counts its full 0.25 s, so 1.5 becomes 1.25 less
    // that first step.
    h.StepFrame(0.25f);
    EXPECT_NEAR(Due(), 1.25 - Engine::kFirstTweenStep, 1e-6);
    // The second argument declares the sleep as planned. More than a second is left, which would
    // otherwise be cut to the frame cap and leave the tween still in its delay.
    h.StepFrame(static_cast<float>(Due()), static_cast<float>(Due()));  // slept until the start
    EXPECT_EQ(Due(), 0);                                                // now it moves
    h.StepFrame(0.1f);
    EXPECT_GT(host->transform().localScale.x, 1.0f);
}

// A request holds for one frame only, so the component repeats it in Update and simply stops
// asking to end the motion.
TEST_F(NextDueTest, AComponentAsksForDecorativeFramesFrameByFrame) {
    struct Glow : Component {
        bool moving = true;
        double rate = Engine::NextWork::kNever;
        void Update() override {
            if (moving) engine().RequestDecorativeFrame(rate);
        }
    };
    Glow* glow = h.engine().CreateObject("glow")->AddComponent<Glow>();
    h.StepFrame();
    EXPECT_TRUE(h.engine().NextDue().decorativeMotion);
    EXPECT_EQ(h.engine().NextDue().decorativeRate, kNever) << "the front end's own rate";
    // Asking for decorative frames creates no due work.
    EXPECT_EQ(Due(), kNever);
    // A slow one asks for fewer frames; the fastest asker sets the rate.
    glow->rate = 15;
    h.StepFrame();
    EXPECT_EQ(h.engine().NextDue().decorativeRate, 15);
    Glow* faster = h.engine().CreateObject("faster")->AddComponent<Glow>();
    faster->rate = 24;
    h.StepFrame();
    EXPECT_EQ(h.engine().NextDue().decorativeRate, 24);
    // The rate is worked out anew from the frame's askers: 15 and 24 give 24, and without the
    // faster one it falls back to 15.
    faster->moving = false;
    h.StepFrame();
    EXPECT_EQ(h.engine().NextDue().decorativeRate, 15) << "asked for frame by frame";
    glow->moving = false;
    h.StepFrame();
    EXPECT_FALSE(h.engine().NextDue().decorativeMotion);
}

TEST_F(NextDueTest, AFrameAfterAPlannedSleepMovesGameTimeByAllOfIt) {
    Host* host = MakeHost();
    bool ran = false;
    host->StartRoutine(DelayedAction(10.0f, false, [&] { ran = true; }));
    const double start = h.engine().time();
    h.StepFrame(5.0f);  // a stall: cut to a third of a second
    EXPECT_NEAR(h.engine().time() - start, Engine::kMaxDeltaTime, 1e-6);
    const float due = static_cast<float>(Due());
    // The stall counted for 1/3 s, so about 9.67 s remain. Game time moves by the planned sleep
    // and not by the 0.01 s of lateness, which the 1e-4 tolerance below would catch.
    h.StepFrame(due + 0.01f, due);  // slept on purpose until the routine, woken a little late
    EXPECT_NEAR(h.engine().time() - start, 10.0, 1e-4);
    EXPECT_TRUE(ran);
}

// Pausing freezes the game-time routine, the Invoke and the tween alike, so none of them may wake
// a front end; a real-time wait still does. No frame is stepped here, so the 0.7 s is still whole
// when read.
TEST_F(NextDueTest, WhilePausedOnlyRealTimeCounts) {
    Host* host = MakeHost();
    host->StartRoutine(DelayedAction(0.5f, false, [] {}));
    host->Invoke("Ping", 0.2f);
    DOScale(host->transform(), 2.0f, 1.0f);
    h.engine().SetApplicationPaused(true);
    EXPECT_EQ(Due(), kNever);
    EXPECT_FALSE(h.engine().IsAnimating());
    host->StartRoutine(DelayedAction(0.7f, true, [] {}));
    EXPECT_NEAR(Due(), 0.7, 1e-6);
    h.engine().SetApplicationPaused(false);
    EXPECT_EQ(Due(), 0);  // the tween plays again
}

}  // namespace
}  // namespace tp
