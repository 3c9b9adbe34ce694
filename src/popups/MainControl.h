// The main control of a panel, or of one view of a panel: its first or default action (Resume on the pause
// panel, Next on level complete, Continue on time up). A mark on that button, set where the panel is built;
// when the panel opens, a keyboard or gamepad player's focus lands on it (screens/KeyFocus.h).
#pragma once

#include "popups/ControlMark.h"

namespace tp {

class MainControl : public ControlMark<MainControl> {};

}  // namespace tp
