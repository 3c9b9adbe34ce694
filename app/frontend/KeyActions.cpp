/*
 * Sorts an SDL event by type and looks its key or button up in a fixed table. Nothing is
 * remembered between events, so the result depends on the event alone, and whatever has no entry
 * comes out as None.
 */
#include "KeyActions.h"

namespace tp {
namespace {

KeyAction ForKey(const SDL_KeyboardEvent& key) {
    // Shift is left out of this mask because Shift+Tab needs it, and so are the lock keys, so Caps
    // Lock or Num Lock does not disable the keys.
    if (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return KeyAction::None;
    // These keys are matched before the repeat test below, which is what lets a held arrow or Tab
    // go on moving the focus. A key added here repeats; one added to the second switch does not.
    switch (key.keysym.sym) {
        case SDLK_LEFT:
            return KeyAction::MoveLeft;
        case SDLK_RIGHT:
            return KeyAction::MoveRight;
        case SDLK_UP:
            return KeyAction::MoveUp;
        case SDLK_DOWN:
            return KeyAction::MoveDown;
        case SDLK_TAB:
            return key.keysym.mod & KMOD_SHIFT ? KeyAction::Previous : KeyAction::Next;
        default:
            break;
    }
    // A press, a back or a developer key acts once for one stroke, however long the key is held.
    if (key.repeat) return KeyAction::None;
    switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return KeyAction::Press;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyAction::Back;
        case SDLK_F2:
            return KeyAction::LevelEditor;
        default:
            return KeyAction::None;
    }
}

// B and Start share one action, so either goes back or pauses.
KeyAction ForGamepadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyAction::MoveLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyAction::MoveRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyAction::MoveUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyAction::MoveDown;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyAction::Press;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            return KeyAction::Back;
        default:
            return KeyAction::None;
    }
}

}  // namespace

KeyAction KeyActionFor(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return ForKey(event.key);
        case SDL_CONTROLLERBUTTONDOWN:
            return ForGamepadButton(event.cbutton.button);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            return KeyAction::Pointer;
        default:
            return KeyAction::None;
    }
}

}  // namespace tp
