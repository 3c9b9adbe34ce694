// The main control of a panel, or of one view of a panel: its first or default action (Resume on the pause
// panel, Next on level complete, Continue on time up). A mark on that button, set where the panel is built;
// when the panel opens, a keyboard or gamepad player's focus lands on it (screens/KeyFocus.h).
#pragma once

#include <vector>

#include "platform/Component.h"

namespace tp {

class MainControl : public Component {
public:
    MainControl();
    ~MainControl() override;
    MainControl(const MainControl&) = delete;
    MainControl& operator=(const MainControl&) = delete;
    // Every mark that exists, in the order they were made, so that the focus finds the open panel's without
    // walking the whole scene each frame; the caller keeps to its own engine's and to the shown ones.
    static const std::vector<MainControl*>& All();
};

}  // namespace tp
