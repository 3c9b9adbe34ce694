// The game's palette: the colours of the interface, and of a button or icon whose sprite is missing.
#pragma once

#include "platform/Math.h"

namespace tp {

namespace Palette {
inline constexpr Color kInk{0.24f, 0.18f, 0.33f, 1};   // dark plum text
inline constexpr Color kCream{1.0f, 0.98f, 0.93f, 1};  // light text on buttons
inline constexpr Color kBar{0.41f, 0.32f, 0.58f, 1};  // top and bottom bars; opaque, so overlaps show no seam
inline constexpr Color kPanel{1.0f, 0.97f, 0.90f, 1};  // panel body
// The button colours (and the art's, assets/ui/button_*.svg) are deep enough for the cream text to
// keep 4.5 : 1 on them; the interface contrast test holds them to it.
inline constexpr Color kHeader{0.82f, 0.25f, 0.21f, 1};  // panel header
inline constexpr Color kGreen{0.16f, 0.45f, 0.18f, 1};
inline constexpr Color kOrange{0.69f, 0.29f, 0.05f, 1};
inline constexpr Color kBlue{0.14f, 0.40f, 0.78f, 1};
inline constexpr Color kRed{0.76f, 0.21f, 0.18f, 1};
inline constexpr Color kGrey{0.36f, 0.41f, 0.45f, 1};
inline constexpr Color kBadge{0.78f, 0.16f, 0.16f, 1};
inline constexpr Color kCover{0.08f, 0.05f, 0.14f, 0.72f};  // the dimming cover
}  // namespace Palette

}  // namespace tp
