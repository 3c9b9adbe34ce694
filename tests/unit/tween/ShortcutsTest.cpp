/*
 * Drives the tween shortcuts through a whole engine and checks the fields they change on
 * transforms, renderers and audio sources. Each test starts tweens on scene objects, plays a
 * counted number of frames and compares the fields with the expected values. The shortcuts are
 * given no manager, yet their tweens appear in engine.tweens(), where the later tests kill and
 * count them. Those tests also destroy an object or a component in mid-tween to see which tweens
 * stop with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {
namespace {

// Scene objects tweened through the engine's own frame loop.
class ShortcutsTest : public ::testing::Test {
protected:
    // At the default dt a tween of d seconds needs 60 * d frames: 6 for 0.1 s, 30 for 0.5 s.
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    // Must stay above tile: members are initialised in declaration order, and tile's initialiser
    // calls engine.
    Engine engine;
    GameObject* tile = engine.CreateObject("Tile");
};

TEST_F(ShortcutsTest, TransformTweensReachTheirEndValues) {
    Transform& t = tile->transform();
    t.size = {100, 50};
    DOLocalMove(t, {10, 20, 0}, 0.1f);
    DOScale(t, 2.0f, 0.1f);
    DOSize(t, {300, 50}, 0.1f);
    Frames(6);
    EXPECT_EQ(t.localPosition, (Vec3{10, 20, 0}));
    EXPECT_EQ(t.localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(t.size, (Vec2{300, 50}));
}

TEST_F(ShortcutsTest, MoveIsInWorldUnitsAndLocalMoveYKeepsX) {
    GameObject* board = engine.CreateObject("Board");
    board->transform().localPosition = {100, 0, 0};
    GameObject* button = engine.CreateObject("Button", board);
    button->transform().localPosition = {5, 0, 0};
    // The target is in world units and Board sits at x = 100, so world 0 is local 0 - 100 = -100.
    DOMove(button->transform(), {0, 0, 0}, 0.1f);
    Frames(6);
    EXPECT_EQ(button->transform().localPosition, (Vec3{-100, 0, 0}));
    // OutBack overshoots before it settles, so this also checks that the last frame lands exactly
    // on 200.
    DOLocalMoveY(button->transform(), 200, 0.5f).SetEase(Ease::OutBack);
    Frames(30);
    EXPECT_EQ(button->transform().localPosition, (Vec3{-100, 200, 0}));
}

TEST_F(ShortcutsTest, RefusalWobbleTurnsTheShortWayAndEndsAtZero) {
    Transform& t = tile->transform();
    Sequence wobble = MakeSequence();
    // From 10 to -10 the short way is 20 degrees through zero; the long way would be 340 and break
    // the bounds checked below.
    wobble.Append(DORotateZ(t, 10, 0.06f))
        .Append(DORotateZ(t, -10, 0.06f))
        .Append(DORotateZ(t, 10, 0.06f))
        .Append(DORotateZ(t, -10, 0.06f))
        .Append(DORotateZ(t, 0, 0.03f));
    EXPECT_NEAR(wobble.Duration(), 0.27f, 1e-6f);
    float lowest = 0, highest = 0;
    // 17 frames are about 0.283 s, just past the 0.27 s sequence; 16 would be about 0.267 s and
    // too few.
    for (int i = 0; i < 17; ++i) {
        engine.Frame(1.0f / 60.0f);
        lowest = std::min(lowest, t.localRotationZ);
        highest = std::max(highest, t.localRotationZ);
    }
    EXPECT_FALSE(wobble.IsActive());
    EXPECT_EQ(t.localRotationZ, 0.0f);
    EXPECT_GE(lowest, -10.0f);
    EXPECT_LE(highest, 10.0f);
}

TEST_F(ShortcutsTest, FadeChangesOnlyAlpha) {
    auto* sprite = tile->AddComponent<SpriteRenderer>();
    sprite->color = {0.2f, 0.4f, 0.6f, 1};
    auto* image = tile->AddComponent<Image>();
    image->color = Color::Clear();
    DOFade(*sprite, 0, 0.1f);
    DOColor(*image, {0, 0, 0, 0.7f}, 0.4f);
    Frames(6);
    EXPECT_EQ(sprite->color, (Color{0.2f, 0.4f, 0.6f, 0}));
    // With the first 6 frames this makes 24, the image's full 0.4 s.
    Frames(18);
    EXPECT_EQ(image->color, (Color{0, 0, 0, 0.7f}));
}

TEST_F(ShortcutsTest, VolumeTweenCanBeCancelledByItsSource) {
    // Music: a running fade is cancelled before the next one starts.
    auto* music = tile->AddComponent<AudioSource>();
    music->volume = 0;
    DOVolume(*music, 0.45f, 1.0f);
    Frames(30);
    engine.tweens().KillTarget(music);
    const float held = music->volume;
    // Would finish the one-second fade if it were still running, so an unchanged volume proves the
    // kill.
    Frames(30);
    EXPECT_EQ(music->volume, held);
    DOVolume(*music, 0, 1.0f);
    Frames(60);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST_F(ShortcutsTest, KillByTransformStopsItsTweensOnly) {
    GameObject* other = engine.CreateObject("Other");
    DOScale(tile->transform(), 3.0f, 1.0f);
    DOScale(other->transform(), 3.0f, 1.0f);
    Frames(1);
    // The true flag jumps to the end value at once, without another frame.
    engine.tweens().KillTarget(&tile->transform(), true);
    EXPECT_EQ(tile->transform().localScale, (Vec3{3, 3, 3}));
    EXPECT_EQ(engine.tweens().ActiveCount(), 1u);
}

TEST_F(ShortcutsTest, DestroyedObjectIsNeverTouchedAgain) {
    bool completed = false;
    DOScale(tile->transform(), 0.0f, 0.5f).OnComplete([&] { completed = true; });
    auto* sprite = tile->AddComponent<SpriteRenderer>();
    DOFade(*sprite, 0, 0.5f);
    Frames(3);
    engine.Destroy(tile);
    // Far longer than the 0.45 s both tweens had left. tile dangles from here on, so only the flag
    // and the count are checked.
    Frames(60);  // under the address sanitizer a touch of the freed object would fail here
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST_F(ShortcutsTest, DestroyedComponentStopsItsTweenButNotTheObjects) {
    auto* sprite = tile->AddComponent<SpriteRenderer>();
    Tween fade = DOFade(*sprite, 0, 0.5f);
    Tween grow = DOScale(tile->transform(), 2.0f, 0.5f);
    Frames(3);
    // The fade belongs to the component and the scale to the object's transform, so only the fade
    // may stop.
    engine.Destroy(sprite);
    Frames(60);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(tile->transform().localScale, (Vec3{2, 2, 2}));
}

}  // namespace
}  // namespace tp
