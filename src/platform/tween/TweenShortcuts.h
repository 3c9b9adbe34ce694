// Tweens of scene objects: each targets the transform or component it animates (for KillTarget) and is
// linked to its lifetime, so a tween whose object was destroyed stops without touching it.
#pragma once

#include "platform/Math.h"
#include "platform/tween/Tween.h"

namespace tp {

class Transform;
class SpriteRenderer;
class Graphic;
class AudioSource;

// World position.
Tween DOMove(Transform& transform, Vec3 to, float duration);
Tween DOLocalMove(Transform& transform, Vec3 to, float duration);
// One axis of the local position; the other two stay as they are while it runs.
Tween DOLocalMoveX(Transform& transform, float to, float duration);
Tween DOLocalMoveY(Transform& transform, float to, float duration);
Tween DOScale(Transform& transform, Vec3 to, float duration);
// The same scale on all three axes.
Tween DOScale(Transform& transform, float to, float duration);
// Z rotation in degrees, by the shortest way from the angle it has when it starts.
Tween DORotateZ(Transform& transform, float toDegrees, float duration);
// Rectangle size of an interface object.
Tween DOSize(Transform& transform, Vec2 to, float duration);

Tween DOColor(SpriteRenderer& renderer, Color to, float duration);
// Images and texts.
Tween DOColor(Graphic& graphic, Color to, float duration);
// Alpha only; the colour's other channels stay as they are while it runs.
Tween DOFade(SpriteRenderer& renderer, float toAlpha, float duration);
Tween DOFade(Graphic& graphic, float toAlpha, float duration);

Tween DOVolume(AudioSource& source, float to, float duration);

}  // namespace tp
