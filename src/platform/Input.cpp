/*
 * Turns a queue of pointer events into the flags the game reads during one frame. BeginFrame
 * applies events until a release or button press ends the batch, or until one has to wait.
 * EndFrame clears the flags, while the held state and the position carry over.
 */
#include "platform/Input.h"

namespace tp {

void Input::QueuePress(Vec2 screen) {
    queue_.push_back({Event::Kind::Press, screen, nullptr});
}
void Input::QueueRelease(Vec2 screen) {
    queue_.push_back({Event::Kind::Release, screen, nullptr});
}
void Input::QueueMove(Vec2 screen) {
    queue_.push_back({Event::Kind::Move, screen, nullptr});
}
void Input::QueueButtonPress(Ref<Button> button) {
    queue_.push_back({Event::Kind::ButtonPress, position_, std::move(button)});
}

bool Input::BeginFrame() {
    // Press, release, press, release takes two frames: the first stops after the first release.
    while (!queue_.empty()) {
        Event e = queue_.front();
        if (e.kind == Event::Kind::Release && releasedThisFrame_) break;  // one release a frame
        if (e.kind == Event::Kind::Press && pressedThisFrame_) break;
        queue_.pop_front();
        if (e.kind == Event::Kind::ButtonPress) {  // a frame of its own, like a tap; the pointer stays put
            if (pressedThisFrame_) {
                // Already popped, so it goes back to the front to keep its turn for the next
                // frame.
                queue_.push_front(e);
                break;
            }
            buttonPressed_ = e.button;
            break;
        }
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
    buttonPressed_ = nullptr;
}

}  // namespace tp
