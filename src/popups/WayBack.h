// The way back of a panel, or of one view of a panel: the control the back key (Escape, the browser's Back,
// a gamepad's B) stands for while it is shown. Resume on the pause panel; the close button of How to play, of
// the prop reward offer and of the rating and sharing views; the settings button while the settings are
// folded out. A mark on that button, set where the panel is built (screens/BackKey.h reads it).
#pragma once

#include <functional>

#include "popups/ControlMark.h"

namespace tp {

class WayBack : public ControlMark<WayBack> {
public:
    // When set, the mark counts only while this holds (the menu's settings: while they are folded out).
    std::function<bool()> isOpen;
};

}  // namespace tp
