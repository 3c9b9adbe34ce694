#include "platform/Input.h"

namespace tp {

void Input::QueuePress(Vec2 screen) { queue_.push_back({Event::Kind::Press, screen}); }
void Input::QueueRelease(Vec2 screen) { queue_.push_back({Event::Kind::Release, screen}); }
void Input::QueueMove(Vec2 screen) { queue_.push_back({Event::Kind::Move, screen}); }

bool Input::BeginFrame() {
    while (!queue_.empty()) {
        Event e = queue_.front();
        if (e.kind == Event::Kind::Release && releasedThisFrame_) break;  // one release a frame
        if (e.kind == Event::Kind::Press && pressedThisFrame_) break;
        queue_.pop_front();
        position_ = e.position;
        if (e.kind == Event::Kind::Press) {
            pressedThisFrame_ = true;
            held_ = true;
        } else if (e.kind == Event::Kind::Release) {
            releasedThisFrame_ = true;
            held_ = false;
            break;
        }
    }
    return releasedThisFrame_;
}

void Input::EndFrame() {
    releasedThisFrame_ = false;
    pressedThisFrame_ = false;
}

}  // namespace tp
