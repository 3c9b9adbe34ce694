// What the front end knows about the display: size in pixels, safe area, refresh rate; and app settings.
#pragma once

#include "platform/Math.h"

namespace tp {

struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    Rect safeArea{0, 0, 1080, 1920};  // pixels, origin bottom left
    int refreshRate = 60;
};

struct ApplicationSettings {
    int targetFrameRate = -1;       // -1: the platform's default
    bool neverSleep = false;        // keep the screen from dimming
    bool isMobilePlatform = false;  // a phone's browser
};

}  // namespace tp
