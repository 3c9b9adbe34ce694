// A mark on a control, set where its panel is built, that other code finds without walking the scene: every
// mark of a kind that exists, in the order they were made (MainControl, WayBack). The caller keeps to its own
// engine's marks and to the shown ones.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/Component.h"

namespace tp {

template <class Mark>
class ControlMark : public Component {
public:
    ControlMark() { Registry().push_back(this); }
    ~ControlMark() override { std::erase(Registry(), this); }
    ControlMark(const ControlMark&) = delete;
    ControlMark& operator=(const ControlMark&) = delete;
    // Held as the base while a mark is being made or destroyed; `As()` is the mark itself.
    static const std::vector<ControlMark*>& All() { return Registry(); }
    Mark& As() { return static_cast<Mark&>(*this); }

private:
    static std::vector<ControlMark*>& Registry() {
        static std::vector<ControlMark*> marks;
        return marks;
    }
};

}  // namespace tp
