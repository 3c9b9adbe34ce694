#include "StickSteps.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tp {
namespace {

// How far the stick leans the way of `move`, 0 when it leans the other way.
int Lean(int x, int y, KeyAction move) {
    switch (move) {
        case KeyAction::MoveLeft:
            return std::max(0, -x);
        case KeyAction::MoveRight:
            return std::max(0, x);
        case KeyAction::MoveUp:
            return std::max(0, -y);
        case KeyAction::MoveDown:
            return std::max(0, y);
        default:
            return 0;
    }
}

// The way the stick leans most.
KeyAction Most(int x, int y) {
    if (std::abs(x) >= std::abs(y)) return x < 0 ? KeyAction::MoveLeft : KeyAction::MoveRight;
    return y < 0 ? KeyAction::MoveUp : KeyAction::MoveDown;
}

}  // namespace

KeyAction StickSteps::Handle(const SDL_Event& event, double now) {
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        pads_.erase(event.cdevice.which);
        return KeyAction::None;
    }
    if (event.type != SDL_CONTROLLERAXISMOTION) return KeyAction::None;
    const SDL_ControllerAxisEvent& axis = event.caxis;
    if (axis.axis != SDL_CONTROLLER_AXIS_LEFTX && axis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return KeyAction::None;
    Pad& pad = pads_[axis.which];
    (axis.axis == SDL_CONTROLLER_AXIS_LEFTX ? pad.x : pad.y) = axis.value;
    const KeyAction most = Most(pad.x, pad.y);
    const int mostLean = Lean(pad.x, pad.y, most);
    if (pad.held != KeyAction::None && Lean(pad.x, pad.y, pad.held) >= kRelease &&
        (most == pad.held || mostLean < kPush))
        return KeyAction::None;  // still held the same way
    // Let go, or turned past the threshold another way: a new push when it is past the threshold.
    pad.held = mostLean >= kPush ? most : KeyAction::None;
    pad.nextRepeat = now + kFirstRepeat;
    return pad.held;
}

KeyAction StickSteps::Due(double now) {
    for (auto& [id, pad] : pads_) {
        if (pad.held == KeyAction::None || now < pad.nextRepeat) continue;
        pad.nextRepeat = now + kRepeat;
        return pad.held;
    }
    return KeyAction::None;
}

double StickSteps::SecondsUntilDue(double now) const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& [id, pad] : pads_)
        if (pad.held != KeyAction::None) soonest = std::min(soonest, pad.nextRepeat - now);
    return soonest == std::numeric_limits<double>::infinity() ? -1 : std::max(0.0, soonest);
}

}  // namespace tp
