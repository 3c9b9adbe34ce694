// Base of every popup panel: the pop-in when it becomes active, Close() with its pop-out, and the close
// actions that the opener adds and the panel runs once after it has closed.
#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"

namespace tp {

class PopUp : public Component {
public:
    std::vector<std::function<void()>> closeAct;
    // Pop-out, then deactivate the panel and run the close actions in order, once.
    void Close();
    void OnEnable() override;

protected:
    bool isQuit = false;  // a leave-the-level or back-to-play action has started
};

}  // namespace tp
