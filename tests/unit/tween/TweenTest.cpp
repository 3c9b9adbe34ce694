/*
 * Checks the tween core without an engine, by stepping the fixture's manager by hand. The fixture
 * makes that manager current, so tweens and sequences made in a test register there and move only
 * when it is stepped. The first tests cover timing, start values, delays and loops; later ones
 * cover kills, links, pausing, dead handles, exceptions, the choice of the current manager and
 * angles. Getters and setters capture the test's locals by reference, and the manager outlives
 * those locals, so no step may follow once they are gone.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "TweenFixture.h"

namespace tp {
namespace {

TEST_F(TweenTest, SixFramesOfASixtiethCompleteATenthOfASecond) {
    float value = 0;
    int completions = 0;
    Tween tween = FloatTo(value, 1, 0.1f).OnComplete([&] { ++completions; });
    // Five frames are about 0.083 s, so the tween must still be running. The sixth has to finish
    // it even if the float steps don't add up to exactly 0.1.
    StepFrames(5);
    EXPECT_LT(value, 1.0f);
    EXPECT_TRUE(tween.IsActive());
    StepFrames(1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    // Further frames must not fire the completion a second time.
    StepFrames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultCurveIsOutQuad) {
    float value = 0;
    FloatTo(value, 1, 1.0f);
    Step(0.5f);
    // OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75; a linear curve would give 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstStepNotWhenMade) {
    float value = 0;
    FloatTo(value, 10, 1.0f).SetEase(Ease::Linear);
    value = 4;  // changed later in the same frame, before the tween phase
    Step(0.5f);
    // Halfway from 4 to 10 is 7. A start value read when the tween was made would give 5.
    EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(TweenTest, DelayWaitsBeforeReadingTheStartValueAndTouchingTheValue) {
    float value = 0;
    int writes = 0;
    To<float>([&] { return value; },
              [&](float v) {
                  value = v;
                  ++writes;
              },
              10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    Step(0.25f);
    value = 2;
    // 0.25 + 0.2 = 0.45 s, still inside the 0.5 s delay, so the setter must not have been called.
    Step(0.2f);
    EXPECT_EQ(writes, 0);
    Step(0.05f);  // the delay is over: start value 2, nothing played yet
    EXPECT_FLOAT_EQ(value, 2.0f);
    Step(0.5f);
    // Halfway from 2 to 10. The 2 was set during the delay, so the start value is read when the
    // delay ends.
    EXPECT_FLOAT_EQ(value, 6.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, LoopsRestartFromTheStartValueAndCompleteOnceAtTheEnd) {
    struct Case {
        // 0 and 1 both mean a single pass; 3 means three passes in all, not three repeats after
        // the first.
        int loops;
        int passes;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.loops);
        float value = 0;
        int completions = 0;
        Tween tween = FloatTo(value, 1, 0.2f).SetEase(Ease::Linear).SetLoops(c.loops).OnComplete([&] {
            ++completions;
        });
        for (int pass = 0; pass < c.passes; ++pass) {
            Step(0.1f);
            EXPECT_NEAR(value, 0.5f, 1e-5f) << "pass " << pass;  // from 0 again, not from 1
            Step(0.1f);
        }
        EXPECT_EQ(value, 1.0f);
        // One completion for the whole run, not one per pass.
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, ForeverLoopsNeverComplete) {
    float value = 0;
    bool completed = false;
    Tween tween =
        FloatTo(value, 1, 0.2f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { completed = true; });
    StepFrames(600);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(completed);
    Step(0.05f);  // 600 frames are exactly 50 passes: a quarter into the next one
    // The tolerance is wider than elsewhere because rounding can build up over 600 float steps.
    EXPECT_NEAR(value, 0.25f, 1e-3f);
}

TEST_F(TweenTest, KillLeavesTheValueWhereItIsAndSkipsCompletion) {
    float value = 0;
    bool completed = false;
    Tween tween = FloatTo(value, 1, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Step(0.5f);
    tween.Kill();
    // Long enough to finish the tween had it survived, so 0.5 shows that the kill held.
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);  // dead: nothing happens
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    float value = 0;
    int completions = 0;
    // An endless loop has no completion of its own; only Kill(true) can bring it to its end value
    // and fire the callback.
    Tween tween = FloatTo(value, 1, 1.0f).SetLoops(-1).OnComplete([&] { ++completions; });
    Step(0.3f);
    tween.Kill(true);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    Step(1.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteBeforeTheFirstStepStillReadsTheStart) {
    Vec2 size{1, 1};
    Tween tween = To<Vec2>([&] { return size; }, [&](Vec2 v) { size = v; }, Vec2{5, 2}, 1.0f);
    // No step has run, so the start value hasn't been read yet. The kill must still write the end
    // value at once.
    tween.Kill(true);
    EXPECT_EQ(size, (Vec2{5, 2}));
}

TEST_F(TweenTest, KillTargetKillsOnlyThatTargetsTweens) {
    int a = 0, b = 0;
    float va = 0, vb = 0, vc = 0;
    bool aCompleted = false;
    FloatTo(va, 1, 1.0f).SetTarget(&a).OnComplete([&] { aCompleted = true; });
    FloatTo(vc, 1, 1.0f).SetTarget(&a);
    Tween onB = FloatTo(vb, 1, 1.0f).SetTarget(&b);
    Step(0.5f);
    manager.KillTarget(&a);
    // A null target must match nothing: onB stays alive and the count stays 1.
    manager.KillTarget(nullptr);
    EXPECT_EQ(manager.ActiveCount(), 1u);
    EXPECT_TRUE(onB.IsActive());
    const float vaAtKill = va;
    // Completes onB's second half, while va must stay where the kill left it.
    Step(0.5f);
    EXPECT_EQ(va, vaAtKill);
    EXPECT_FALSE(aCompleted);
    EXPECT_EQ(vb, 1.0f);
}

TEST_F(TweenTest, KillTargetWithCompleteFinishesThem) {
    int target = 0;
    float value = 0;
    bool completed = false;
    FloatTo(value, 3, 1.0f).SetTarget(&target).OnComplete([&] { completed = true; });
    manager.KillTarget(&target, true);
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, KillTargetAlsoStopsASequenceThatAnimatesIt) {
    int target = 0;
    float value = 0;
    bool calledBack = false;
    Sequence sequence = MakeSequence();
    // The target is set on the appended tween, not on the sequence. KillTarget must find it there
    // and stop the whole sequence, so the callback due at 0.2 s never runs.
    sequence.Append(FloatTo(value, 1, 0.2f).SetTarget(&target)).AppendCallback([&] { calledBack = true; });
    Step(0.1f);
    manager.KillTarget(&target);
    Step(1.0f);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FALSE(calledBack);
}

TEST_F(TweenTest, KillAllStopsEverything) {
    float a = 0, b = 0;
    FloatTo(a, 1, 1.0f);
    MakeSequence().Append(FloatTo(b, 1, 1.0f));
    // Two, not three: a tween appended to a sequence isn't counted on its own.
    EXPECT_EQ(manager.ActiveCount(), 2u);
    manager.KillAll();
    EXPECT_EQ(manager.ActiveCount(), 0u);
    // No step ran before KillAll, so a and b were never written and must still be 0.
    Step(1.0f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
}

TEST_F(TweenTest, ExpiredLinkKillsSilently) {
    auto object = std::make_shared<int>(0);
    float value = 0;
    int writes = 0;
    bool completed = false;
    Tween tween = To<float>([&] { return value; },
                            [&](float v) {
                                value = v;
                                ++writes;
                            },
                            1.0f, 1.0f)
                      .SetLink(object)
                      .OnComplete([&] { completed = true; });
    Step(0.5f);
    const int writesBefore = writes;
    // Drops the only owner, so the link expires. The next step must notice this before it calls
    // the setter.
    object.reset();
    Step(0.1f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(writes, writesBefore);
    tween.Kill(true);
    Step(1.0f);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithCompleteAfterTheLinkExpiredDoesNotTouchTheObject) {
    auto object = std::make_shared<int>(0);
    float value = 0;
    bool completed = false;
    Tween tween = FloatTo(value, 1, 1.0f).SetLink(object).OnComplete([&] { completed = true; });
    Step(0.5f);
    const float before = value;
    object.reset();
    // No step has run since the link expired, so Kill itself must check it. Jumping to the end
    // here would write through a setter whose object is gone.
    tween.Kill(true);
    EXPECT_EQ(value, before);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, EmptyLinkMeansNoLink) {
    float value = 0;
    // A default-constructed weak_ptr also reports expired(), so the tween must tell "never linked"
    // from "link died". Otherwise it would be killed at its first step.
    Tween tween = FloatTo(value, 1, 1.0f).SetLink(std::weak_ptr<const void>());
    Step(1.0f);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, PauseHoldsTheTweenAndPlayGoesOnFromThere) {
    float value = 0;
    Tween tween = FloatTo(value, 1, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    // Paused time doesn't count: elapsed stays 0.25 s, and the 0.5 s played later brings the value
    // to 0.75.
    Step(5.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
    tween.Play();
    EXPECT_TRUE(tween.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, PausedBeforeTheFirstStepDoesNotReadTheStart) {
    float value = 0;
    Tween tween = FloatTo(value, 1, 1.0f).SetEase(Ease::Linear);
    tween.Pause();
    Step(1.0f);
    // Set after a paused step, yet it becomes the start value: halfway from 0.5 to 1 is 0.75.
    value = 0.5f;
    tween.Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, VectorAndColourTweensMoveEveryComponent) {
    Vec3 position{0, 0, 0};
    Color colour{0, 0, 0, 0};
    To<Vec3>([&] { return position; }, [&](Vec3 v) { position = v; }, Vec3{2, 4, 6}, 1.0f)
        .SetEase(Ease::Linear);
    To<Color>([&] { return colour; }, [&](Color c) { colour = c; }, Color{0, 0, 0, 0.8f}, 0.4f)
        .SetEase(Ease::Linear);
    // A fifth of the position tween gives 0.2 * {2, 4, 6}; for the shorter colour tween it is
    // half, so alpha is 0.5 * 0.8 = 0.4.
    Step(0.2f);
    EXPECT_FLOAT_EQ(position.x, 0.4f);
    EXPECT_FLOAT_EQ(position.y, 0.8f);
    EXPECT_FLOAT_EQ(position.z, 1.2f);
    EXPECT_FLOAT_EQ(colour.a, 0.4f);
    Step(0.8f);
    EXPECT_EQ(position, (Vec3{2, 4, 6}));
    EXPECT_EQ(colour, (Color{0, 0, 0, 0.8f}));
}

TEST_F(TweenTest, DurationAndElapsed) {
    float value = 0;
    Tween tween = FloatTo(value, 1, 0.4f).SetDelay(1.0f).SetLoops(3);
    // Duration is that of one pass, without the delay or the loops.
    EXPECT_FLOAT_EQ(tween.Duration(), 0.4f);
    EXPECT_EQ(tween.Elapsed(), 0.0f);
    Step(1.5f);
    // 1.5 s less the 1 s delay leaves 0.5 s: one full pass of 0.4 s and 0.1 s into the second.
    // Elapsed counts within the current pass.
    EXPECT_NEAR(tween.Elapsed(), 0.1f, 1e-5f);
    EXPECT_EQ(Tween().Duration(), 0.0f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstStep) {
    float value = 0;
    bool completed = false;
    FloatTo(value, 2, 0.0f).OnComplete([&] { completed = true; });
    EXPECT_EQ(value, 0.0f);
    // Even a step of no time completes it, but making the tween writes nothing.
    Step(0.0f);
    EXPECT_EQ(value, 2.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, NegativeOrNotANumberStepsDoNotMoveTime) {
    float value = 0;
    FloatTo(value, 1, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // Calls the manager directly, because the fixture's Step would add the NaN to its own clock
    // and spoil it for good.
    manager.Step(-3.0f);
    manager.Step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, DeadHandlesIgnoreEverything) {
    // A default-constructed handle refers to no tween. Every call on it must do nothing and still
    // return something that can be chained.
    Tween none;
    none.SetEase(Ease::InBack).SetLoops(3).SetDelay(1).OnComplete([] {}).SetTarget(nullptr);
    none.Pause();
    none.Play();
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsPlaying());
    Sequence seq;
    // Both the sequence and the tween appended to it are dead here.
    seq.Append(Tween()).AppendInterval(1).AppendCallback([] {});
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, TweensMadeDuringAStepStartAtTheNextStep) {
    float made = 0;
    float first = 0;
    // The new tween is made inside the sixth step and must not move in it, so made is still 0
    // afterwards. Three more frames are half of its 0.1 s.
    FloatTo(first, 1, 0.1f).OnComplete([&] { FloatTo(made, 1, 0.1f).SetEase(Ease::Linear); });
    StepFrames(6);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(made, 0.0f);
    EXPECT_EQ(manager.ActiveCount(), 1u);
    StepFrames(3);
    EXPECT_NEAR(made, 0.5f, 1e-5f);
    StepFrames(3);
    EXPECT_EQ(made, 1.0f);
}

TEST_F(TweenTest, AThrowingSetterIsReportedAndOnlyThatTweenStops) {
    float other = 0;
    int calls = 0;
    // The setter throws at its first write. One call after three frames shows that the tween was
    // dropped, not tried again.
    To<float>([] { return 0.0f; },
              [&](float) {
                  ++calls;
                  throw std::runtime_error("boom");
              },
              1.0f, 1.0f);
    FloatTo(other, 1, 1.0f);
    StepFrames(3);
    EXPECT_EQ(calls, 1);
    // ASSERT rather than EXPECT, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_EQ(errorLines.size(), 1u);
    EXPECT_GT(other, 0.0f);
    EXPECT_EQ(manager.ActiveCount(), 1u);
}

TEST_F(TweenTest, AThrowingCompletionIsReportedAndTheOthersGoOn) {
    float a = 0, b = 0;
    // Throws an int, which a handler for std::exception alone would let through.
    FloatTo(a, 1, 0.1f).OnComplete([] { throw 42; });
    FloatTo(b, 1, 0.2f);
    StepFrames(12);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(TweenTest, AThrowingErrorHookIsContained) {
    // Replaces the fixture's hook. The completion's exception is reported to this one, whose own
    // exception must not escape from Step either.
    manager.SetErrorHook([](const std::string&) { throw std::runtime_error("hook"); });
    float a = 0;
    FloatTo(a, 1, 0.1f).OnComplete([] { throw std::runtime_error("done"); });
    EXPECT_NO_THROW(StepFrames(6));
    EXPECT_EQ(a, 1.0f);
}

TEST_F(TweenTest, CurrentManagerFallsBackToTheDefault) {
    TweenManager& mine = TweenManager::Current();
    EXPECT_EQ(&mine, &manager);
    // Null doesn't leave the program without a manager: Current() then returns a default one, the
    // same object at each call.
    TweenManager::SetCurrent(nullptr);
    TweenManager& fallback = TweenManager::Current();
    EXPECT_NE(&fallback, &manager);
    EXPECT_EQ(&TweenManager::Current(), &fallback);
    {
        // Destroyed at the end of the block while still current, so its destructor must give up
        // that place. Otherwise Current() would refer to a dead object.
        TweenManager shortLived;
        TweenManager::SetCurrent(&shortLived);
        float value = 0;
        Tween tween = FloatTo(value, 1, 1.0f);
        EXPECT_EQ(shortLived.ActiveCount(), 1u);
        EXPECT_EQ(manager.ActiveCount(), 0u);
        EXPECT_TRUE(tween.IsActive());
    }
    // The manager that was current is gone: new tweens go to the default again.
    EXPECT_EQ(&TweenManager::Current(), &fallback);
}

// The result isn't wrapped into 0 to 360: it is from plus a turn of more than -180 and at most 180
// degrees. From 350 to 10 the turn is +20, giving 370; from -170 to 170 it is -20, giving -190. An
// exact half turn goes the positive way, so both 180 and -180 give 180 from 0.
TEST(ShortestAngle, TurnsTheShortWay) {
    struct Case {
        float from, to, expected;
    };
    const Case cases[] = {
        {0, 10, 10},    {0, -10, -10},     {10, -10, -10}, {350, 10, 370}, {10, 350, -10}, {0, 350, -10},
        {720, 10, 730}, {-170, 170, -190}, {0, 180, 180},  {0, -180, 180}, {0, 540, 180},  {90, 90, 90},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ShortestAngleTarget(c.from, c.to), c.expected) << c.from << " -> " << c.to;
    }
}

TEST_F(TweenTest, AngleTweenTurnsTheShortWayFromWhereItStarts) {
    float angle = 0;
    Tween tween =
        ToAngle([&] { return angle; }, [&](float v) { angle = v; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    angle = 350;  // where the object really is when the tween starts
    Step(0.5f);
    // The start is read as 350, so the end becomes 370 and halfway is 360. With the 0 from when
    // the tween was made, it would head for 10.
    EXPECT_FLOAT_EQ(angle, 360.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(angle, 370.0f);
}

}  // namespace
}  // namespace tp
