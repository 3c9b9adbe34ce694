// The orthographic camera, centred on the screen. A CanvasScaler on the camera's object sets its scale (the
// screen fit of the game scene drives it); without one the whole 1080 × 1920 design canvas is fitted into the
// screen. It converts between screen pixels (origin bottom left) and world units.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace tp {

class Camera : public Component {
public:
    static constexpr float kDesignWidth = 1080;
    static constexpr float kDesignHeight = 1920;

    Color backgroundColor{0.96f, 0.93f, 0.86f, 1};

    // Half the visible height in world units for the current screen.
    float orthographicSize() const;
    // The visible world rectangle.
    Rect VisibleWorldRect() const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    void Awake() override;
};

}  // namespace tp
