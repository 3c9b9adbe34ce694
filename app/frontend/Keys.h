// The keys and gamepad buttons both front ends take, and the on-screen control each stands for
// (KeyActions.h has the table). Every one acts through the same gate as a tap
// (platform/render/PressButton.h):
//   - the arrows, the d-pad and the left stick (StickSteps.h) move the focus over what a tap could reach
//     now (screens/KeyFocus.h), Tab and Shift+Tab step through it in reading order, and Enter, Space and A
//     press it: a button through the key gate, a tile by a tap queued at its centre;
//   - Escape, B and Start press the current screen's back control, the pause button in a level
//     (screens/BackKey.h); F2 the level editor's Editor or Close button (screens/LevelEditorKey.h), which
//     shows only where the front end asks for it (FirstScreen::levelEditor).
// The focus ring (screens/FocusRing.h) shows from the first key that moves or presses (or Escape) and hides
// again at the next click or touch, as pointing players expect; while it is hidden that first key only shows
// where the focus stands (on the open panel's main control, or the first control, top left, when none was
// focused), so a key never acts on a control the player cannot see is focused. When a panel opens the focus
// goes to its main control, and back to what opened it when it closes (KeyFocus::FollowPanels).
#pragma once

#include <SDL.h>

#include <functional>

#include "KeyActions.h"
#include "StickSteps.h"
#include "screens/FocusRing.h"
#include "screens/KeyFocus.h"

namespace tp {

class Engine;
class FrontEnd;

class KeyControl {
public:
    explicit KeyControl(Engine& engine) : engine_(engine), focus_(engine), ring_(engine) {}

    // One event from the front end (KeyActionFor says what it asks for; the stick's axes go to StickSteps).
    void Handle(const SDL_Event& event);
    void Act(KeyAction action);
    // Before each drawn frame: a held stick's repeat, the focus into or out of a panel that opened or closed,
    // and the ring where its target is in this frame, or gone with it.
    void BeforeDraw();
    // Seconds after the frame that last ran until a held stick's next repeat; negative when none is held.
    double SecondsUntilRepeat() const;
    // While this says so (the ad card covers the game), the stick moves nothing.
    std::function<bool()> covered;

    KeyFocus& focus() { return focus_; }
    const FocusRing& ring() const { return ring_; }
    // The player is using keys: the ring shows wherever the focus stands.
    bool keyMode() const { return keyMode_; }

private:
    // Moves the focus by `move` (a direction, or a step in reading order), or only shows where it stands.
    void Move(KeyAction move);
    bool Covered() const { return covered && covered(); }
    Engine& engine_;
    KeyFocus focus_;
    FocusRing ring_;
    StickSteps stick_;
    bool keyMode_ = false;
};

// Gives the front end a KeyControl: its events go to Handle, its drawing calls BeforeDraw, its idle rule
// waits for a held stick's repeats.
void WireKeys(Engine& engine, FrontEnd& frontEnd);

}  // namespace tp
