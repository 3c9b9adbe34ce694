// Routines and delayed actions: waits in game and real time, stopping, hosts, pause and errors.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "testing/Headless.h"

namespace tp {
namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    Host* MakeHost(const std::string& name = "host") { return h.engine().CreateObject(name)->AddComponent<Host>(); }
    Headless h;
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait) {
    Host* host = MakeHost();
    int step = 0;
    host->StartRoutine([](int& s) -> Routine {
        s = 1;
        co_await WaitForSeconds(0.1f);
        s = 2;
    }(step));
    EXPECT_EQ(step, 1);
    for (int i = 0; i < 5; ++i) h.StepFrame();
    EXPECT_EQ(step, 1);  // 5 frames of 1/60 s are not yet 0.1 s
    h.StepFrame();
    EXPECT_EQ(step, 2);  // the sixth is
}

TEST_F(RoutineTest, DeactivatingTheHostStopsRoutinesAndDelayedActions) {
    Host* host = MakeHost();
    bool ran = false;
    RoutineHandle handle = host->StartRoutine(DelayedAction(0.5f, false, [&] { ran = true; }));
    EXPECT_TRUE(handle.Running());
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(handle.Running());
    host->gameObject()->SetActive(true);
    h.Step(1.0f);
    EXPECT_FALSE(ran);
    // Nor can a routine start on an inactive host.
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(host->StartRoutine(DelayedAction(0, false, [&] { ran = true; })).Running());
}

TEST_F(RoutineTest, DestroyingTheHostStopsItsRoutines) {
    Host* host = MakeHost();
    bool ran = false;
    RoutineHandle handle = host->StartRoutine(DelayedAction(0.2f, false, [&] { ran = true; }));
    h.engine().Destroy(host->gameObject());
    h.Step(0.5f);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineTest, AStoppedHandleNeverRunsItsAction) {
    Host* host = MakeHost();
    bool ran = false;
    RoutineHandle handle = host->StartRoutine(DelayedAction(0.2f, false, [&] { ran = true; }));
    handle.Stop();
    handle.Stop();  // twice is harmless
    h.Step(0.5f);
    EXPECT_FALSE(ran);
}

TEST_F(RoutineTest, DelayedActionStartedBeforeAPauseRunsOneGameSecondAfterResuming) {
    Host* host = MakeHost();
    double ranAt = -1;
    host->StartRoutine(DelayedAction(1.0f, false, [&] { ranAt = h.engine().realtimeSinceStartup(); }));
    h.Step(0.5f);
    h.engine().SetApplicationPaused(true);
    h.Step(3.0f);  // three seconds in the background
    EXPECT_LT(ranAt, 0);
    h.engine().SetApplicationPaused(false);
    h.StepFrame(30.0f);  // the first frame back reports the whole gap, clamped to 1/3 s
    EXPECT_LT(ranAt, 0);
    h.Step(0.15f);
    EXPECT_LT(ranAt, 0);
    h.StepUntil([&] { return ranAt >= 0; }, 1.0f);
    // 0.5 s before the pause + 1/3 s of the long frame + the rest at 1/60 s: one game second in all.
    EXPECT_NEAR(h.engine().time(), 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreThePause) {
    Host* host = MakeHost();
    bool ran = false;
    host->StartRoutine(DelayedAction(1.0f, true, [&] { ran = true; }));
    h.engine().SetApplicationPaused(true);
    h.Step(1.05f);
    EXPECT_TRUE(ran);
}

TEST_F(RoutineTest, AnExceptionIsReportedAndOtherRoutinesGoOn) {
    Host* host = MakeHost();
    int ticks = 0;
    host->StartRoutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }());
    host->StartRoutine([](int& t) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++t;
        }
    }(ticks));
    h.Step(0.1f);
    ASSERT_EQ(h.crashReports().size(), 1u);
    EXPECT_NE(h.crashReports()[0].find("routine failed"), std::string::npos);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(h.engine().runningRoutineCount(), 1u);
}

TEST_F(RoutineTest, ConditionalActionRunsOnceWhenTheConditionFirstHolds) {
    Host* host = MakeHost();
    bool open = false;
    int runs = 0;
    host->StartRoutine(ConditionalAction([&] { return open; }, [&] { ++runs; }));
    h.Step(0.2f);
    EXPECT_EQ(runs, 0);
    open = true;
    h.Step(0.2f);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tp
