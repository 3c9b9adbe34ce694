/*
 * Maps between screen pixels and world units through the single factor UnitsPerPixel, so the view
 * size and both point conversions agree. The camera's position falls at the middle of the screen.
 * The factor is worked out at each call, so a new screen size or match factor takes effect at
 * once.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/CanvasScaler.h"

namespace tp {

void Camera::Awake() {
    // The first camera to wake becomes the main one; later ones leave it in place.
    if (!engine().mainCamera()) engine().SetMainCamera(this);
}

float Camera::UnitsPerPixel() const {
    const ScreenInfo& s = engine().screen();
    if (const auto* scaler = gameObject()->GetComponent<CanvasScaler>()) return scaler->UnitsPerPixel(s);
    // A 1080 × 2400 screen gives max(1, 0.8) = 1, so the full width fits and height is left over.
    float w = static_cast<float>(std::max(1, s.width));
    float h = static_cast<float>(std::max(1, s.height));
    // Without a scaler, fit the whole design canvas: the tighter of the two directions decides.
    return std::max(kDesignWidth / w, kDesignHeight / h);
}

float Camera::orthographicSize() const {
    return UnitsPerPixel() * static_cast<float>(std::max(1, engine().screen().height)) * 0.5f;
}

Rect Camera::VisibleWorldRect() const {
    const ScreenInfo& s = engine().screen();
    float u = UnitsPerPixel();
    float w = s.width * u, h = s.height * u;
    Vec3 c = transform().position();
    return {c.x - w / 2, c.y - h / 2, w, h};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const ScreenInfo& s = engine().screen();
    float u = UnitsPerPixel();
    Vec3 c = transform().position();
    return {c.x + (screen.x - s.width * 0.5f) * u, c.y + (screen.y - s.height * 0.5f) * u, screen.z};
}

// Inverse of ScreenToWorldPoint; z passes through unchanged in both.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const ScreenInfo& s = engine().screen();
    float u = UnitsPerPixel();
    Vec3 c = transform().position();
    return {(world.x - c.x) / u + s.width * 0.5f, (world.y - c.y) / u + s.height * 0.5f, world.z};
}

}  // namespace tp
