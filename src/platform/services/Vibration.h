// Haptic feedback: three short patterns and plain vibrations of a given length.
#pragma once

namespace tp {

class Vibration {
public:
    virtual ~Vibration() = default;
    // Prepares the device's haptics; called once at start-up.
    virtual void Init() = 0;
    // Short light tap (buttons, a selected tile).
    virtual void Pop() = 0;
    // Short firm tap (a cleared set).
    virtual void Peek() = 0;
    // Triple buzz of refusal (a refused match).
    virtual void Nope() = 0;
    // Plain vibration of `milliseconds` (values below 1 do nothing).
    virtual void Vibrate(int milliseconds) = 0;
    // Whether this is a phone or tablet that can vibrate.
    virtual bool IsMobile() const = 0;
};

}  // namespace tp
