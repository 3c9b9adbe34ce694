/*
 * Builds tweens of scene objects from a getter and a setter over a raw pointer, then passes each
 * through Bind, which sets its target and lifetime link. The getter runs when the tween starts,
 * not at the call, so a delayed or sequenced tween begins from the value found then. The lambdas
 * own nothing: the link is what stops them from running once the object is gone, so a new shortcut
 * must go through Bind too.
 */
#include "platform/tween/TweenShortcuts.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderers.h"

namespace tp {
namespace {

// A transform lives as long as its object.
Tween Bind(Tween tween, Transform& transform) {
    // KillTarget has to be given this same transform address; the address of the owning object
    // would not match.
    tween.SetTarget(&transform);
    // With no owning object there is no link, so the caller must then keep the transform alive
    // while the tween runs.
    if (GameObject* owner = transform.gameObject()) tween.SetLink(owner->LifetimeToken());
    return tween;
}

// A component's token expires with the component and with its object.
Tween Bind(Tween tween, Component& component) {
    // The address kept is that of the Component base, and KillTarget compares against it.
    tween.SetTarget(&component);
    tween.SetLink(component.LifetimeToken());
    return tween;
}

// Writes all four channels, so a fade running on the same component would compete with it for
// alpha.
template <typename C>
Tween ColorTween(C& c, Color to, float duration) {
    C* p = &c;
    return Bind(To<Color>([p] { return p->color; }, [p](Color v) { p->color = v; }, to, duration), c);
}

template <typename C>
Tween FadeTween(C& c, float toAlpha, float duration) {
    C* p = &c;
    return Bind(To<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, toAlpha, duration),
                c);
}

}  // namespace

Tween DOMove(Transform& transform, Vec3 to, float duration) {
    Transform* t = &transform;
    return Bind(To<Vec3>([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, to, duration),
                transform);
}

Tween DOLocalMove(Transform& transform, Vec3 to, float duration) {
    Transform* t = &transform;
    return Bind(
        To<Vec3>([t] { return t->localPosition; }, [t](Vec3 v) { t->localPosition = v; }, to, duration),
        transform);
}

Tween DOLocalMoveX(Transform& transform, float to, float duration) {
    Transform* t = &transform;
    // Only x is written, so this can run together with DOLocalMoveY on one transform, but not with
    // DOLocalMove, which writes all axes.
    return Bind(
        To<float>([t] { return t->localPosition.x; }, [t](float x) { t->localPosition.x = x; }, to, duration),
        transform);
}

Tween DOLocalMoveY(Transform& transform, float to, float duration) {
    Transform* t = &transform;
    return Bind(
        To<float>([t] { return t->localPosition.y; }, [t](float y) { t->localPosition.y = y; }, to, duration),
        transform);
}

Tween DOScale(Transform& transform, Vec3 to, float duration) {
    Transform* t = &transform;
    return Bind(To<Vec3>([t] { return t->localScale; }, [t](Vec3 v) { t->localScale = v; }, to, duration),
                transform);
}

Tween DOScale(Transform& transform, float to, float duration) {
    return DOScale(transform, Vec3{to, to, to}, duration);
}

Tween DORotateZ(Transform& transform, float toDegrees, float duration) {
    Transform* t = &transform;
    // The angle may leave the 0 to 360 range: from 350 to 10 it heads for 370, not back through
    // 180.
    return Bind(ToAngle([t] { return t->localRotationZ; }, [t](float z) { t->localRotationZ = z; }, toDegrees,
                        duration),
                transform);
}

Tween DOSize(Transform& transform, Vec2 to, float duration) {
    Transform* t = &transform;
    return Bind(To<Vec2>([t] { return t->size; }, [t](Vec2 v) { t->size = v; }, to, duration), transform);
}

Tween DOColor(SpriteRenderer& renderer, Color to, float duration) {
    return ColorTween(renderer, to, duration);
}
Tween DOColor(Graphic& graphic, Color to, float duration) {
    return ColorTween(graphic, to, duration);
}
Tween DOFade(SpriteRenderer& renderer, float toAlpha, float duration) {
    return FadeTween(renderer, toAlpha, duration);
}
Tween DOFade(Graphic& graphic, float toAlpha, float duration) {
    return FadeTween(graphic, toAlpha, duration);
}

Tween DOVolume(AudioSource& source, float to, float duration) {
    AudioSource* s = &source;
    return Bind(To<float>([s] { return s->volume; }, [s](float v) { s->volume = v; }, to, duration), source);
}

}  // namespace tp
