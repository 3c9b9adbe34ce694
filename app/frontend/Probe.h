// What the end-to-end tests read back from a running game besides its pixels: the active texts, the board's
// tiles with their window positions (in window points, origin top left, as X pointer events use) and one set
// of tiles that can be joined now, the stars counted, the keyboard focus ring while it shows, and whether the
// record file exists.
#pragma once

#include <string>

namespace tp {

class Engine;

// JSON text of the game's state; `pointScale` is pixels per window point (high-DPI).
std::string DescribeGame(Engine& engine, float pointScaleX, float pointScaleY);

}  // namespace tp
