// Pointer input. A front end (or the test harness) queues presses and releases with their screen position in
// pixels, origin at the bottom left; the frame loop applies one release per frame, so no tap is lost.
// Keys that stand for an on-screen button queue a press of that button (platform/render/PressButton.h): it
// takes its turn among the taps, one a frame, and goes through the same gate as a tap on the button.
#pragma once

#include <deque>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace tp {

class Button;

class Input {
public:
    // From the front end or the harness.
    void QueuePress(Vec2 screen);
    void QueueRelease(Vec2 screen);
    void QueueMove(Vec2 screen);
    // A key standing for `button`; a null or destroyed button does nothing.
    void QueueButtonPress(Ref<Button> button);

    // For the game, valid during one frame.
    bool GetMouseButtonUp(int button) const { return button == 0 && releasedThisFrame_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && pressedThisFrame_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    Vec2 mousePosition() const { return position_; }
    // The button whose key was pressed in this frame (it is not a pointer release), or null.
    Button* buttonPressedThisFrame() const { return buttonPressed_.get(); }

    // Frame loop: take the next queued events (at most one release or button press). Returns true when a
    // release happened.
    bool BeginFrame();
    void EndFrame();
    bool HasQueuedEvents() const { return !queue_.empty(); }

private:
    struct Event {
        enum class Kind { Press, Release, Move, ButtonPress } kind;
        Vec2 position;
        Ref<Button> button;
    };
    std::deque<Event> queue_;
    bool releasedThisFrame_ = false;
    bool pressedThisFrame_ = false;
    bool held_ = false;
    Vec2 position_{};
    Ref<Button> buttonPressed_;
};

}  // namespace tp
