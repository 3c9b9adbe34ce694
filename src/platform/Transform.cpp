/*
 * Derives world placement from local fields by walking up the owner's parents. Nothing is cached:
 * a changed field takes effect at the next call, and each world query costs a walk to the root.
 */
#include "platform/Transform.h"

#include <cmath>

#include "platform/GameObject.h"

namespace tp {

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + b * o.c;
    r.b = a * o.b + b * o.d;
    r.c = c * o.a + d * o.c;
    r.d = c * o.b + d * o.d;
    // o's offset passes through this map's linear part before this map's own offset is added.
    r.tx = a * o.tx + b * o.ty + tx;
    r.ty = c * o.tx + d * o.ty + ty;
    r.tz = o.tz + tz;
    return r;
}

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    Affine r;
    if (det == 0) {  // a zero scale has no inverse: map everything to the origin
        r.a = r.b = r.c = r.d = 0;
        r.tx = r.ty = 0;
        r.tz = -tz;
        return r;
    }
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Undoes the offset in the inverted axes: for x' = 2x + 10, r.a is 0.5 and r.tx is -5, so 14
    // goes back to 2.
    r.tx = -(r.a * tx + r.b * ty);
    r.ty = -(r.c * tx + r.d * ty);
    r.tz = -tz;
    return r;
}

Transform* Transform::parent() const {
    GameObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

// Scales first, then rotates, then moves: at 90 degrees with x scale 2, (1, 0) lands near (0, 2).
// The z scale has no part in it.
Affine Transform::LocalMatrix() const {
    float rad = localRotationZ * 3.14159265358979f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * localScale.x;
    m.b = -sn * localScale.y;
    m.c = sn * localScale.x;
    m.d = cs * localScale.y;
    m.tx = localPosition.x;
    m.ty = localPosition.y;
    m.tz = localPosition.z;
    return m;
}

Affine Transform::WorldMatrix() const {
    Affine m = LocalMatrix();
    // The parent goes on the left because the right operand is applied first.
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    // localPosition is in the parent's space, so the parent's inverse is used, not this object's
    // own.
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
        s.z *= p->localScale.z;
    }
    return s;
}

float Transform::rotationZ() const {
    float r = localRotationZ;
    // The sum isn't wrapped: 270 under 180 gives 450.
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotationZ;
    return r;
}

}  // namespace tp
