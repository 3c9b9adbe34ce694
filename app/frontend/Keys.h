// The keys and gamepad buttons both front ends take, and the on-screen control each stands for
// (KeyActions.h has the table). Every one acts through the same gate as a tap
// (platform/render/PressButton.h):
//   - the arrows and the d-pad move the focus over what a tap could reach now (screens/KeyFocus.h), and
//     Enter, Space and A press it: a button through the key gate, a tile by a tap queued at its centre;
//   - Escape, B and Start press the current screen's back control, the pause button in a level
//     (screens/BackKey.h); F2 the level editor's Editor or Close button (screens/LevelEditorKey.h), which
//     shows only where the front end asks for it (FirstScreen::levelEditor).
// The focus ring (screens/FocusRing.h) shows from the first key that moves or presses and hides again at the
// next click or touch, as pointing players expect; while it is hidden that first key only shows where the
// focus stands (on the first control, top left, when none was focused), so a key never acts on a control
// the player cannot see is focused.
#pragma once

#include <SDL.h>

#include "KeyActions.h"
#include "screens/FocusRing.h"
#include "screens/KeyFocus.h"

namespace tp {

class Engine;
class FrontEnd;

class KeyControl {
public:
    explicit KeyControl(Engine& engine) : engine_(engine), focus_(engine), ring_(engine) {}

    // One event from the front end (KeyActionFor says what it asks for).
    void Handle(const SDL_Event& event) { Act(KeyActionFor(event)); }
    void Act(KeyAction action);
    // Before each drawn frame: the ring goes where its target is in this frame, or goes with it.
    void BeforeDraw();

    KeyFocus& focus() { return focus_; }
    const FocusRing& ring() const { return ring_; }
    // The player is using keys: the ring shows wherever the focus stands.
    bool keyMode() const { return keyMode_; }

private:
    void Move(KeyFocus::Direction direction);
    Engine& engine_;
    KeyFocus focus_;
    FocusRing ring_;
    bool keyMode_ = false;
};

// Gives the front end a KeyControl: its events go to Handle, its drawing calls BeforeDraw.
void WireKeys(Engine& engine, FrontEnd& frontEnd);

}  // namespace tp
