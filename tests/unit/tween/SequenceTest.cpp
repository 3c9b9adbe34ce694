/*
 * Tests sequences, which place tweens, pauses and callbacks on one timeline, by advancing the game
 * time by hand and checking values and the order of callbacks. Steps are added to a sequence
 * before it first runs; after that the manager drives the sequence, and the sequence drives the
 * tweens inside it. Callbacks made with Mark write their name and time into a shared event list
 * that the tests compare. Much of the rest covers what happens when a callback kills, completes or
 * replaces sequences during a step, or when a linked object expires.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"

namespace tp {
namespace {

class SequenceTest : public TweenTest {
protected:
    // Appends a callback that writes its name and the game time when it ran.
    void Mark(Sequence& sequence, std::string name) {
        sequence.AppendCallback([this, name] { events.push_back({name, now}); });
    }

    struct Event {
        std::string name;
        double at;
    };
    std::vector<Event> events;

    // Drops the times, for tests that check only which callbacks ran and in what order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Event& e : events) names.push_back(e.name);
        return names;
    }
};

TEST_F(SequenceTest, StepsRunAtTheirTimesAndLoopsRestartFromTheFirstStep) {
    float value = 0;
    Sequence sequence = MakeSequence();
    Mark(sequence, "begin");
    sequence.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear));
    Mark(sequence, "moved");
    sequence.AppendInterval(0.1f);
    Mark(sequence, "waited");
    sequence.SetLoops(2).OnComplete([&] { events.push_back({"complete", now}); });
    // Duration covers one pass, 0.2 + 0.1, and leaves out the two loops.
    EXPECT_NEAR(sequence.Duration(), 0.3f, 1e-6f);

    StepFrames(36);  // 0.6 s: two passes of 0.3 s
    const std::vector<std::string> expected = {"begin", "moved",  "waited",  "begin",
                                               "moved", "waited", "complete"};
    ASSERT_EQ(Names(), expected);
    // The second pass begins in the step that ends the first one.
    const double expectedTimes[] = {1.0 / 60, 0.2, 0.3, 0.3, 0.5, 0.6, 0.6};
    // The first callback is due at 0 but runs in the first frame, hence 1/60. The second pass
    // starts at 0.3, so its tween ends at 0.5 and its pause at 0.6, where the completion follows
    // the last callback in the same step.
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_NEAR(events[i].at, expectedTimes[i], 1e-4) << events[i].name << " #" << i;
    }
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ValueRestartsWithEachPass) {
    float value = 0;
    Sequence sequence = MakeSequence();
    sequence.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear)).AppendInterval(0.2f).SetLoops(-1);
    // This lands in the pause after the tween, where the value rests at its end.
    Step(0.3f);
    EXPECT_EQ(value, 1.0f);
    // The total is now 0.5 and a pass lasts 0.4, so the tween is 0.1 of 0.2 along. It runs from 0
    // again, not from the 1 that the first pass left behind.
    Step(0.2f);  // 0.1 into the second pass
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(SequenceTest, OneBigStepRunsEveryCallbackOncePerPassInOrder) {
    Sequence sequence = MakeSequence();
    float value = 0;
    Mark(sequence, "a");
    sequence.Append(FloatTo(value, 1, 0.1f));
    Mark(sequence, "b");
    sequence.AppendInterval(0.1f);
    Mark(sequence, "c");
    sequence.SetLoops(3);
    // Three passes need only 0.6 s, so this one step covers them all and the time left over has no
    // effect.
    Step(5.0f);
    const std::vector<std::string> expected = {"a", "b", "c", "a", "b", "c", "a", "b", "c"};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, StartValueIsReadWhenTheSequenceReachesTheTween) {
    // The hint pulse: to 0.7 and back to 1, three times.
    float scale = 1;
    int sounds = 0;
    Sequence pulse = MakeSequence();
    pulse.AppendCallback([&] { ++sounds; })
        .Append(FloatTo(scale, 0.7f, 0.2f).SetEase(Ease::Linear))
        .Append(FloatTo(scale, 1.0f, 0.2f).SetEase(Ease::Linear))
        .SetLoops(3);
    EXPECT_NEAR(pulse.Duration(), 0.4f, 1e-6f);
    Step(0.2f);
    EXPECT_FLOAT_EQ(scale, 0.7f);
    // At 0.3 the second tween is halfway from 0.7 to 1, which is 0.85. Had it read its start when
    // it was created, it would run from 1 to 1 and the scale would not move.
    Step(0.1f);
    EXPECT_NEAR(scale, 0.85f, 1e-5f);  // from 0.7, where the first tween left it
    Step(0.1f);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    // The two remaining passes of 0.4 s end exactly here.
    Step(0.8f);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(sounds, 3);
    EXPECT_FALSE(pulse.IsActive());
}

TEST_F(SequenceTest, JoinAndInsertShareTheTimeline) {
    float a = 0, b = 0, c = 0;
    Sequence sequence = MakeSequence();
    // Join starts b together with a, the tween appended before it. Insert puts c at the absolute
    // time 1.0, which leaves a gap after a and stretches the sequence to 1.0 + 0.5 = 1.5.
    sequence.Append(FloatTo(a, 1, 0.4f).SetEase(Ease::Linear))
        .Join(FloatTo(b, 1, 0.2f).SetEase(Ease::Linear))
        .Insert(1.0f, FloatTo(c, 1, 0.5f).SetEase(Ease::Linear));
    // Appended at the end of the whole timeline, 1.5, not after a at 0.4.
    Mark(sequence, "end");
    EXPECT_NEAR(sequence.Duration(), 1.5f, 1e-6f);
    Step(0.1f);
    EXPECT_NEAR(a, 0.25f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_EQ(c, 0.0f);
    // The time is now 1.25, so c is 0.25 into its 0.5 s.
    Step(1.15f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
    EXPECT_TRUE(events.empty());
    Step(0.25f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(Names(), std::vector<std::string>{"end"});
}

TEST_F(SequenceTest, DelayOfATweenInsideASequenceIsPartOfItsSlot) {
    float value = 0;
    Sequence sequence = MakeSequence();
    // The delay takes part of the timeline, so the slot is 0.3 + 0.2 = 0.5 s long. At 0.4 the
    // tween has run for 0.1 of its 0.2 s, which gives 0.5.
    sequence.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear).SetDelay(0.3f));
    Mark(sequence, "after");
    EXPECT_NEAR(sequence.Duration(), 0.5f, 1e-6f);
    Step(0.2f);
    EXPECT_EQ(value, 0.0f);
    Step(0.2f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    Step(0.1f);
    EXPECT_EQ(Names(), std::vector<std::string>{"after"});
}

TEST_F(SequenceTest, ATweenInASequenceIsNotSteppedOnItsOwn) {
    float value = 0;
    Tween inner = FloatTo(value, 1, 0.2f);
    Sequence sequence = MakeSequence();
    sequence.Append(inner);
    sequence.Pause();
    Step(1.0f);
    EXPECT_EQ(value, 0.0f);
    // The tween is still alive but belongs to the sequence: it does not play by itself, and the
    // manager counts only the sequence.
    EXPECT_TRUE(inner.IsActive());
    EXPECT_FALSE(inner.IsPlaying());
    EXPECT_EQ(manager.ActiveCount(), 1u);
    sequence.Play();
    Step(0.2f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(inner.IsActive());  // its sequence is over
}

TEST_F(SequenceTest, ButtonPulsePausedAtOnceThenPlayedForever) {
    Vec3 scale = Vec3::One();
    auto scaleTo = [&](Vec3 end) {
        return To<Vec3>([&] { return scale; }, [&](Vec3 v) { scale = v; }, end, 0.7f);
    };
    Sequence pulse = MakeSequence();
    pulse.Append(scaleTo({1.1f, 1.1f, 1})).Append(scaleTo({1, 1, 1})).SetLoops(-1);
    // Pausing before the first step keeps the scale untouched until Play, however much time goes
    // by.
    pulse.Pause();
    Step(1.0f);
    EXPECT_EQ(scale, Vec3::One());
    pulse.Play();
    Step(0.7f);
    EXPECT_FLOAT_EQ(scale.x, 1.1f);
    Step(0.7f);
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
    // Ten seconds of 1.4 s passes. The scale must stay between its two end values, so errors may
    // not build up from pass to pass.
    StepFrames(600);
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_GE(scale.x, 1.0f);
    EXPECT_LE(scale.x, 1.1f);
}

TEST_F(SequenceTest, CallbackKillingItsOwnSequenceStopsIt) {
    float value = 0;
    bool completed = false;
    Sequence sequence = MakeSequence();
    Mark(sequence, "first");
    // Kill without an argument stops at once: the later steps due in the same update do not run,
    // the tween is not moved and there is no completion.
    sequence.AppendCallback([&] { sequence.Kill(); });
    Mark(sequence, "never");
    sequence.Append(FloatTo(value, 1, 0.1f));
    sequence.OnComplete([&] { completed = true; });
    Step(1.0f);
    EXPECT_EQ(Names(), std::vector<std::string>{"first"});
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(SequenceTest, CallbackCompletingItsOwnSequenceRunsTheRestOnce) {
    float value = 0;
    int completions = 0;
    Sequence sequence = MakeSequence();
    sequence.AppendInterval(0.1f);
    sequence.AppendCallback([&] {
        events.push_back({"kill", now});
        // Kill(true) plays the rest of the current pass at once: the later callbacks run, the five
        // second tween jumps to its end and the completion follows. The endless loop is not
        // continued, and this callback must not be entered a second time.
        sequence.Kill(true);
    });
    Mark(sequence, "rest");
    sequence.Append(FloatTo(value, 1, 5.0f));
    Mark(sequence, "last");
    sequence.SetLoops(-1).OnComplete([&] { ++completions; });
    StepFrames(6);
    const std::vector<std::string> expected = {"kill", "rest", "last"};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    // Further frames show that nothing of the sequence is left to run.
    StepFrames(60);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, CompletionMayStartANewSequence) {
    // A popup closing: the sequence ends, its completion opens the next one.
    float scale = 1;
    // Declared outside the completion so that the handle can be checked after the first sequence
    // is over.
    Sequence second;
    Sequence first = MakeSequence();
    first.Append(FloatTo(scale, 0, 0.4f)).OnComplete([&] {
        second = MakeSequence();
        second.Append(FloatTo(scale, 1, 0.4f).SetEase(Ease::Linear));
        first.Kill();  // already over: nothing
    });
    Step(0.4f);
    // The new sequence gets no time from the step that created it. Otherwise its 0.4 s tween would
    // already be at 1.
    EXPECT_EQ(scale, 0.0f);
    EXPECT_TRUE(second.IsActive());
    Step(0.2f);
    EXPECT_NEAR(scale, 0.5f, 1e-5f);
}

TEST_F(SequenceTest, CallbackKillingEverythingIsSafe) {
    float a = 0, b = 0;
    Sequence sequence = MakeSequence();
    // The handle is dropped, yet the tween keeps running because the manager holds it. One tween
    // is created before the sequence and one after, so the manager is emptied in the middle of an
    // update with others around it.
    FloatTo(a, 1, 1.0f);
    sequence.AppendInterval(0.1f).AppendCallback([&] { manager.KillAll(); }).Append(FloatTo(b, 1, 1.0f));
    FloatTo(b, 1, 1.0f);
    // Twelve frames are 0.2 s, which passes the callback at 0.1.
    StepFrames(12);
    EXPECT_EQ(manager.ActiveCount(), 0u);
    const float aAtKill = a;
    StepFrames(12);
    EXPECT_EQ(a, aAtKill);
}

TEST_F(SequenceTest, ExpiredLinkOnATweenInsideStopsTheWholeSequenceSilently) {
    // The pointer serves only as a sign of life. The link must not keep it alive, or the reset
    // below would have no effect.
    auto tile = std::make_shared<int>(0);
    float scale = 1;
    int sounds = 0;
    bool completed = false;
    Sequence sequence = MakeSequence();
    sequence.AppendCallback([&] { ++sounds; })
        .Append(FloatTo(scale, 0.7f, 0.2f).SetLink(tile))
        .Append(FloatTo(scale, 1.0f, 0.2f).SetLink(tile))
        .SetLoops(3)
        .OnComplete([&] { completed = true; });
    // At 0.3 the second tween is halfway, so the reset comes in the middle of a movement.
    Step(0.3f);
    const float atDestroy = scale;
    tile.reset();
    Step(2.0f);
    EXPECT_EQ(scale, atDestroy);
    // The second and third passes would each play the sound again, but the sequence ends without
    // starting them.
    EXPECT_EQ(sounds, 1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, LinkExpiringInsideACallbackStopsBeforeTheNextStepTouchesIt) {
    auto tile = std::make_shared<int>(0);
    float scale = 1;
    Sequence sequence = MakeSequence();
    // The callback and the tween fall due in the same update, so the link has to be checked just
    // before each step and not only once at the start of the update.
    sequence.AppendCallback([&] { tile.reset(); }).Append(FloatTo(scale, 0, 0.1f).SetLink(tile));
    Step(1.0f);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, AThrowingCallbackIsReportedAndTheSequenceGoesOn) {
    Sequence sequence = MakeSequence();
    sequence.AppendCallback([] { throw std::runtime_error("bad callback"); });
    Mark(sequence, "after");
    Step(0.1f);
    ASSERT_EQ(errors.size(), 1u);
    // The report need only contain the text of the exception, and the sequence goes on to the next
    // callback.
    EXPECT_NE(errors[0].find("bad callback"), std::string::npos);
    EXPECT_EQ(Names(), std::vector<std::string>{"after"});
}

TEST_F(SequenceTest, StepsCannotBeAddedOnceItRunsNorTweensSharedOrNested) {
    float a = 0, b = 0;
    Sequence sequence = MakeSequence();
    Tween shared = FloatTo(a, 1, 0.2f);
    sequence.Append(shared);
    Sequence other = MakeSequence();
    other.Append(shared);       // already in a sequence
    other.Append(other);        // itself
    sequence.Append(sequence);  // itself
    Sequence outer = MakeSequence();
    // Still allowed, since neither sequence has run yet. From here on, adding outer to sequence
    // would make a cycle.
    outer.Append(sequence);
    sequence.Append(outer);  // would contain itself
    // Both additions to this sequence were refused, so it stays empty.
    EXPECT_EQ(other.Duration(), 0.0f);
    EXPECT_NEAR(outer.Duration(), 0.2f, 1e-6f);

    Step(0.1f);
    Tween late = FloatTo(b, 1, 0.1f);
    // The refusal leaves the tween untouched: it runs on its own, and b reaches 1 in the next 0.1
    // s step.
    outer.Append(late);  // outer has started
    outer.AppendInterval(1.0f);
    Mark(outer, "late");
    EXPECT_NEAR(outer.Duration(), 0.2f, 1e-6f);
    EXPECT_TRUE(late.IsActive());  // still a tween on its own
    Step(0.1f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, NestedSequencePlaysInsideTheOuterOne) {
    float value = 0;
    Sequence inner = MakeSequence();
    Mark(inner, "inner");
    // Inside another sequence the loops count toward the length, so the outer one lasts 2 * 0.2 =
    // 0.4 s. At 0.3 the inner one is 0.1 into its second pass, which gives 0.5.
    inner.Append(FloatTo(value, 1, 0.2f).SetEase(Ease::Linear)).SetLoops(2);
    Sequence outer = MakeSequence();
    outer.Append(inner);
    Mark(outer, "outer");
    EXPECT_NEAR(outer.Duration(), 0.4f, 1e-6f);
    Step(0.3f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    Step(0.1f);
    const std::vector<std::string> expected = {"inner", "inner", "outer"};
    EXPECT_EQ(Names(), expected);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, KillingATweenInsideOnlyDropsIt) {
    float a = 0, b = 0;
    Tween first = FloatTo(a, 1, 0.2f);
    Sequence sequence = MakeSequence();
    sequence.Append(first).Append(FloatTo(b, 1, 0.2f));
    // Asking for completion has no effect on a tween owned by a sequence: a stays at 0 instead of
    // jumping to 1, and the sequence carries on with b.
    first.Kill(true);
    Step(0.4f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, CallbacksOnlyForeverCallOncePerStep) {
    int calls = 0;
    Sequence sequence = MakeSequence();
    // A pass of no length that repeats forever would never use up the time of a step, so each step
    // must run exactly one pass.
    sequence.AppendCallback([&] { ++calls; }).SetLoops(-1);
    StepFrames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(SequenceTest, BuiltInOneExpression) {
    float value = 0;
    int completions = 0;
    // The chained calls start from a temporary, so the handle they return must refer to the same
    // sequence for the checks below to work.
    Sequence sequence =
        MakeSequence().Append(FloatTo(value, 1, 0.1f)).AppendInterval(0.1f).SetLoops(2).OnComplete([&] {
            ++completions;
        });
    // Two passes of 0.2 s give one completion, after the last pass and not after each.
    Step(0.4f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, EmptySequenceCompletesAtTheFirstStep) {
    bool completed = false;
    // No handle is kept and nothing is appended. The manager still holds the sequence until the
    // first step completes it.
    MakeSequence().OnComplete([&] { completed = true; });
    Step(kFrame);
    EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace tp
