/*
 * Works out units per pixel from the width, the safe height or a blend of both, holding each to at
 * least 1 so that neither division meets zero.
 */
#include "platform/render/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace tp {

float CanvasScaler::UnitsPerPixel(const ScreenInfo& screen) const {
    const float width = static_cast<float>(std::max(1, screen.width));
    const float safeHeight = std::max(1.0f, screen.safeArea.height);
    const float byWidth = referenceResolution.x / width;
    const float byHeight = referenceResolution.y / safeHeight;
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    if (t <= 0) return byWidth;
    if (t >= 1) return byHeight;
    // Ratios 1 and 4 at t = 0.5 give 2, their geometric mean.
    return std::exp2(Lerp(std::log2(byWidth), std::log2(byHeight), t));
}

}  // namespace tp
