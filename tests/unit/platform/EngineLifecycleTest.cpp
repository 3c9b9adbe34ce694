// The frame loop's contracts: lifecycle order, activation through the hierarchy, deferred destruction,
// templates, scenes, deferred calls by name and the clocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "testing/Headless.h"

namespace tp {
namespace {

// Runs a headless engine frame by frame and checks which callbacks come, and in what order. Probe
// components write their tag and callback name into a shared trace through gTrace, which the
// fixture points at its own vector while a test runs. Tests build objects, step frames and compare
// the trace with an exact list, clearing it first where set-up calls would get in the way. The
// rest look at counters, the engine's clocks, its log or its crash reports.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
    // The pointer is null again after TearDown, so a callback that comes while the fixture's
    // engine is being destroyed is dropped.
    if (gTrace) gTrace->push_back(s);
}

class Probe : public Component {
public:
    std::string tag = "p";
    void Awake() override { Trace(tag + ".Awake"); }
    void OnEnable() override { Trace(tag + ".OnEnable"); }
    void Start() override { Trace(tag + ".Start"); }
    void Update() override { Trace(tag + ".Update"); }
    void OnDisable() override { Trace(tag + ".OnDisable"); }
    void OnDestroy() override { Trace(tag + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { Trace(tag + (p ? ".Pause" : ".Resume")); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
    // The tag has to be set between AddComponent and EndBuild: Awake runs once the build closes,
    // and would otherwise be traced under the default tag, as "p.Awake".
    Probe* MakeProbe(const std::string& tag, GameObject* parent = nullptr) {
        h.engine().BeginBuild();  // scene data is set before the component wakes
        GameObject* o = h.engine().CreateObject(tag, parent);
        auto* p = o->AddComponent<Probe>();
        p->tag = tag;
        h.engine().EndBuild();
        return p;
    }
    std::vector<std::string> trace;
    Headless h;
};

TEST_F(EngineTest, AwakeWaitsForTheBuildAndStartPrecedesTheFirstUpdate) {
    Probe* probe = nullptr;
    // The wake-up is held back until the lambda has returned, which is why "built" comes ahead of
    // Awake in the trace.
    h.engine().Instantiate([&](GameObject* parent) {
        GameObject* o = h.engine().CreateObject("a", parent);
        probe = o->AddComponent<Probe>();
        probe->tag = "a";  // set after AddComponent, as scene data is: Awake must already see it
        Trace("built");
        return o;
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"built", "a.Awake", "a.OnEnable"}));
    trace.clear();
    h.StepFrame();
    h.StepFrame();
    // Two frames give one Start and two Updates: Start belongs to the first frame only.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.Update"}));
}

TEST_F(EngineTest, FrameRunsItsPhasesInOrder) {
    struct Phases : Component {
        void Start() override {
            RegisterOperation("Op", [] { Trace("invoke"); });
            // The lambda captures nothing because its closure is gone at the end of this statement
            // while the coroutine lives on; a captured variable would dangle.
            StartRoutine([]() -> Routine {
                for (;;) {
                    co_await NextFrame();
                    Trace("routine");
                }
            }());
        }
        void Update() override {
            Trace("update");
            Invoke("Op", 0);
        }
    };
    GameObject* o = h.engine().CreateObject("o");
    o->AddComponent<Phases>();
    h.StepFrame();  // Start, then Update queues the call, which runs in the same frame's deferred pass
    // The first frame also holds what Start set going, so only the second one shows the plain
    // order: Update, then the call it queued, then the routine.
    trace.clear();
    h.StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "invoke", "routine"}));
}

TEST_F(EngineTest, ActivationFollowsTheHierarchy) {
    Probe* parent = MakeProbe("parent");
    Probe* child = MakeProbe("child", parent->gameObject());
    h.StepFrame();
    trace.clear();
    parent->gameObject()->SetActive(false);
    // The two flags part here: the child keeps its own active flag but counts as inactive through
    // its parent. OnDisable reaches the parent first, then the child.
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    EXPECT_TRUE(child->gameObject()->activeSelf());
    EXPECT_EQ(trace, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable"}));
    trace.clear();
    h.StepFrame();
    EXPECT_TRUE(trace.empty());  // no Update on inactive objects

    // An inactive child stays inactive when its parent comes back, and is not woken.
    child->gameObject()->SetActive(false);
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent.OnEnable"}));
}

TEST_F(EngineTest, AnObjectBuiltInactiveWakesOnFirstActivation) {
    GameObject* o = h.engine().CreateObject("late");
    o->SetActive(false);
    // No BeginBuild is needed here: on an inactive object Awake waits for the first activation, so
    // the tag is in place in time.
    o->AddComponent<Probe>()->tag = "late";
    EXPECT_TRUE(trace.empty());
    o->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            // The Ref turns false once its object is destroyed, so in later frames there is
            // nothing left to destroy.
            if (!victim) return;
            engine().Destroy(victim.get());
            // Read straight after Destroy, the Ref must still hold, since the object lives on to
            // the end of the frame.
            Trace(victim ? "still there" : "gone");
        }
    };
    // Made before the killer so that it comes first in the hierarchy and gets its Update in the
    // frame that destroys it.
    Probe* victim = MakeProbe("victim");
    GameObject* k = h.engine().CreateObject("killer");
    k->AddComponent<Killer>()->victim = victim->gameObject()->ref();
    // A second Ref is kept to look at after the frame, when the raw victim pointer may no longer
    // be used.
    auto ref = victim->gameObject()->ref();
    h.StepFrame();
    EXPECT_FALSE(ref);
    // Killer runs after the victim in the hierarchy: victim updated, then was destroyed at the frame's end.
    EXPECT_EQ(trace, (std::vector<std::string>{"victim.Awake", "victim.OnEnable", "victim.Start", "victim.Update",
                                               "still there", "victim.OnDisable", "victim.OnDestroy"}));
    EXPECT_EQ(h.engine().FindObject("victim"), nullptr);
}

TEST_F(EngineTest, LoadSceneKeepsObjectsMarkedToSurvive) {
    h.engine().RegisterScene("One", [](Engine& e) {
        // Scene "Two" makes no "keeper" of its own, so finding one after the second load proves
        // that this object was carried over.
        e.CreateObject("keeper")->dontDestroyOnLoad = true;
        e.CreateObject("temporary");
    });
    h.engine().RegisterScene("Two", [](Engine& e) { e.CreateObject("fresh"); });
    h.LoadScene("One");
    h.LoadScene("Two");
    EXPECT_NE(h.engine().FindObject("keeper"), nullptr);
    EXPECT_EQ(h.engine().FindObject("temporary"), nullptr);
    EXPECT_NE(h.engine().FindObject("fresh"), nullptr);
    EXPECT_EQ(h.engine().currentSceneName(), "Two");
}

TEST_F(EngineTest, UnknownDeferredNameIsLoggedNotFatal) {
    GameObject* o = h.engine().CreateObject("o");
    auto* c = o->AddComponent<Probe>();
    c->Invoke("NoSuchOperation", 0);
    h.StepFrame();
    // ASSERT rather than EXPECT, because back() on an empty list is undefined; the test has to
    // stop here.
    ASSERT_FALSE(h.logs().empty());
    EXPECT_NE(h.logs().back().text.find("NoSuchOperation"), std::string::npos);
    EXPECT_TRUE(h.crashReports().empty());
}

TEST_F(EngineTest, DeferredCallRunsAfterItsDelayInGameTime) {
    GameObject* o = h.engine().CreateObject("o");
    auto* c = o->AddComponent<Probe>();
    int runs = 0;
    c->RegisterOperation("Later", [&] { ++runs; });
    c->Invoke("Later", 0.5f);
    // In frames of 1/60 s this is 27 frames, three short of the 30 that make up half a second; the
    // next step adds those three.
    h.Step(0.45f);
    EXPECT_EQ(runs, 0);
    h.Step(0.05f);
    EXPECT_EQ(runs, 1);
}

TEST_F(EngineTest, GameTimeIsClampedAndStopsWhileThePaused) {
    Probe* p = MakeProbe("p");
    h.StepFrame(5.0f);  // a long stall counts as 1/3 s of game time
    EXPECT_NEAR(h.engine().time(), 1.0 / 3.0, 1e-6);
    // Only game time is clamped; the real-time clock takes the full five seconds.
    EXPECT_NEAR(h.engine().realtimeSinceStartup(), 5.0, 1e-6);
    trace.clear();
    h.engine().SetApplicationPaused(true);
    h.Step(1.0f);
    // The paused second adds nothing, so game time still stands at 1/3 s.
    EXPECT_NEAR(h.engine().time(), 1.0 / 3.0, 1e-6);
    h.engine().SetApplicationPaused(false);
    EXPECT_EQ(trace.front(), "p.Pause");
    // A search, not a fixed position, so the test leaves open what else was traced between the
    // pause and the resume.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "p.Resume"), trace.end());
    (void)p;
}

TEST_F(EngineTest, ExceptionsInCallbacksAreReportedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    h.engine().CreateObject("t")->AddComponent<Thrower>();
    // Created after the thrower, so its Update comes later in the same frame; seeing it in the
    // trace shows that the exception ended one callback and not the frame.
    MakeProbe("after");
    h.StepFrame();
    ASSERT_EQ(h.crashReports().size(), 1u);
    EXPECT_NE(h.crashReports()[0].find("boom"), std::string::npos);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "after.Update"), trace.end());
}

}  // namespace
}  // namespace tp
