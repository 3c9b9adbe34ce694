// Pointer input. A front end (or the test harness) queues presses and releases with their screen position in
// pixels, origin at the bottom left; the frame loop applies one release per frame, so no tap is lost.
#pragma once

#include <deque>

#include "platform/Math.h"

namespace tp {

class Input {
public:
    // From the front end or the harness.
    void QueuePress(Vec2 screen);
    void QueueRelease(Vec2 screen);
    void QueueMove(Vec2 screen);

    // For the game, valid during one frame.
    bool GetMouseButtonUp(int button) const { return button == 0 && releasedThisFrame_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && pressedThisFrame_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    Vec2 mousePosition() const { return position_; }

    // Frame loop: take the next queued events (at most one release). Returns true when a release happened.
    bool BeginFrame();
    void EndFrame();
    bool HasQueuedEvents() const { return !queue_.empty(); }

private:
    struct Event {
        enum class Kind { Press, Release, Move } kind;
        Vec2 position;
    };
    std::deque<Event> queue_;
    bool releasedThisFrame_ = false;
    bool pressedThisFrame_ = false;
    bool held_ = false;
    Vec2 position_{};
};

}  // namespace tp
