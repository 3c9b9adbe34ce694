// What a key or a gamepad button asks of the game: the one table from SDL events to actions, shared by the
// desktop and the web front end (the browser's keys and its Gamepad API arrive as the same SDL events).
//
//   arrow keys, d-pad              move the focus (a held arrow key repeats; the d-pad does not)
//   Tab, Shift+Tab                 the next or previous control in reading order (a held Tab repeats)
//   the left stick                 moves the focus as the d-pad does (StickSteps.h: it needs time, not
//                                  just the event, so it is not in this table)
//   Enter, keypad Enter, Space, A  press the focused control (a held key does not press again)
//   Escape, the Back key, B, Start back or pause: the current screen's back control (screens/BackKey.h)
//   F2                             the level editor's key (screens/LevelEditorKey.h)
//   a mouse button or finger down  the player went back to pointing: the focus ring hides
//
// A key held with Ctrl, Alt or the system key belongs to the system or the browser (Alt+Left goes back a
// page), not to the game.
#pragma once

#include <SDL.h>

namespace tp {

enum class KeyAction {
    None,
    MoveLeft,
    MoveRight,
    MoveUp,
    MoveDown,
    Next,
    Previous,
    Press,
    Back,
    LevelEditor,
    Pointer
};

KeyAction KeyActionFor(const SDL_Event& event);

}  // namespace tp
