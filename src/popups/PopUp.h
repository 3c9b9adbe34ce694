// Base of every popup panel: the pop-in when it becomes active, Close() with its pop-out, and the close
// actions that the opener adds and the panel runs once after it has closed.
#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/tween/Tween.h"

namespace tp {

class PopUp : public Component {
public:
    std::vector<std::function<void()>> closeAct;
    // Pop-out, then deactivate the panel and run the close actions in order, once.
    void Close();
    // Active and shrinking: Close() has run and its pop-out has not ended yet.
    bool IsClosing() const;
    // Ends a pop-out still running at once, as if it had played out: the panel is deactivated and its close
    // actions run. Whoever opens the panel again calls this first, so the new opening starts from a hidden
    // panel (pop-in, its own cover and close actions) instead of being hidden by the old pop-out.
    void FinishClosing();
    void OnEnable() override;

protected:
    bool isQuit = false;  // a leave-the-level or back-to-play action has started

private:
    std::vector<Sequence> closing_;  // pop-outs under way (a second Close() during one adds another)
};

}  // namespace tp
