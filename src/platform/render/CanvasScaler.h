// The interface scaler: how many world units (design units of the 1080 x 1920 canvas) one screen pixel spans.
// The match factor picks the screen dimension the canvas is fitted to: 0 fits the canvas width to the
// screen's width, 1 fits the canvas height to the height of the screen's safe area (values between blend the
// two logarithmically). The camera on the same object asks it for its scale; the screen fit sets the factor.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Screen.h"

namespace tp {

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    float UnitsPerPixel(const ScreenInfo& screen) const;
};

}  // namespace tp
