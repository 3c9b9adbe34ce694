// Position, scale and z rotation relative to the parent, plus a rectangle size for interface objects.
#pragma once

#include "platform/Math.h"

namespace tp {

class GameObject;

// 2D affine map; z passes through with an offset.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;  // x' = a x + b y + tx, y' = c x + d y + ty
    Vec3 Apply(Vec3 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, p.z + tz}; }
    Vec3 ApplyVector(Vec3 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y, v.z}; }
    Affine operator*(const Affine& o) const;  // this after o
    Affine Inverse() const;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec3 localPosition{};
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;  // degrees, counter-clockwise
    Vec2 size{0, 0};           // rectangle of an interface object, in local units
    Vec2 pivot{0.5f, 0.5f};    // where the local origin sits inside the rectangle

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    Affine LocalMatrix() const;
    Affine WorldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

    Vec3 position() const;  // world position of the local origin
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotationZ() const;
    // The rectangle's corners in local units: (x, y) of the lower left, then width and height.
    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

private:
    GameObject* owner_;
};

}  // namespace tp
