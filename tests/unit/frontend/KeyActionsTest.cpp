// The one table from SDL's key, gamepad and pointer events to what they ask of the game.
#include <gtest/gtest.h>

#include "KeyActions.h"

namespace tp {
namespace {

// Builds SDL events by hand and checks the single action KeyActionFor gives for each, so no window
// or device is needed. Three helpers fill in only the fields their kind of event uses, and one
// table pairs the results with expected actions. Key defaults to a first, unmodified press; its
// later arguments turn that into a held key, a chord or a release.
SDL_Event Key(SDL_Keycode sym, Uint8 repeat = 0, int mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN) {
    // SDL_Event is a union, so it is zeroed first and then only the key member is written, to
    // match the keyboard type.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    // Modifiers joined with | arrive as an int, while SDL stores them in 16 bits.
    e.key.keysym.mod = static_cast<Uint16>(mod);
    e.key.repeat = repeat;
    return e;
}

// Gamepad buttons live in a different union member from keys, so this must be used only with the
// controller button types.
SDL_Event Pad(Uint8 button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

// For events judged by type alone; the remaining fields stay zero, so a row built this way cannot
// depend on a position or a device.
SDL_Event OfType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// The rows fix three rules. Arrows and Tab act again while held, but Enter, Space, Escape and F2
// act only on the first press. Ctrl, Alt or the system key cancels the action in the rows that try
// them, even together with Shift: Shift+Tab is Previous, yet Ctrl+Shift+Tab is None. Lock keys
// change nothing, so Shift+Tab with Caps Lock is still Previous, which comparing the modifier bits
// with KMOD_LSHIFT for equality would miss.
TEST(KeyActions, MapsKeysPadsAndPointersToWhatTheyStandFor) {
    struct Case {
        const char* what;
        SDL_Event event;
        // None is an expected result like the others, so the table also guards against events that
        // start to act by accident.
        KeyAction action;
    } cases[] = {
        {"left arrow", Key(SDLK_LEFT), KeyAction::MoveLeft},
        {"right arrow", Key(SDLK_RIGHT), KeyAction::MoveRight},
        {"up arrow", Key(SDLK_UP), KeyAction::MoveUp},
        {"down arrow", Key(SDLK_DOWN), KeyAction::MoveDown},
        {"a held arrow moves again", Key(SDLK_DOWN, 1), KeyAction::MoveDown},
        {"Enter", Key(SDLK_RETURN), KeyAction::Press},
        {"keypad Enter", Key(SDLK_KP_ENTER), KeyAction::Press},
        {"Space", Key(SDLK_SPACE), KeyAction::Press},
        {"a held Enter presses once", Key(SDLK_RETURN, 1), KeyAction::None},
        {"a held Space presses once", Key(SDLK_SPACE, 1), KeyAction::None},
        {"Escape", Key(SDLK_ESCAPE), KeyAction::Back},
        {"the Back key", Key(SDLK_AC_BACK), KeyAction::Back},
        {"a held Escape goes back once", Key(SDLK_ESCAPE, 1), KeyAction::None},
        {"F2", Key(SDLK_F2), KeyAction::LevelEditor},
        {"a held F2 acts once", Key(SDLK_F2, 1), KeyAction::None},
        {"Shift+Enter still presses", Key(SDLK_RETURN, 0, KMOD_LSHIFT), KeyAction::Press},
        {"Alt+Left is the browser's", Key(SDLK_LEFT, 0, KMOD_LALT), KeyAction::None},
        {"Ctrl+Enter is the system's", Key(SDLK_RETURN, 0, KMOD_LCTRL), KeyAction::None},
        {"a key let go", Key(SDLK_RETURN, 0, KMOD_NONE, SDL_KEYUP), KeyAction::None},
        {"a letter", Key(SDLK_a), KeyAction::None},
        {"Tab", Key(SDLK_TAB), KeyAction::Next},
        {"Shift+Tab", Key(SDLK_TAB, 0, KMOD_LSHIFT), KeyAction::Previous},
        {"right Shift+Tab", Key(SDLK_TAB, 0, KMOD_RSHIFT), KeyAction::Previous},
        {"a held Tab steps again", Key(SDLK_TAB, 1), KeyAction::Next},
        {"a held Shift+Tab steps again", Key(SDLK_TAB, 1, KMOD_LSHIFT), KeyAction::Previous},
        {"Shift+Tab with Caps Lock on", Key(SDLK_TAB, 0, KMOD_LSHIFT | KMOD_CAPS), KeyAction::Previous},
        {"Tab with Num Lock on", Key(SDLK_TAB, 0, KMOD_NUM), KeyAction::Next},
        {"Ctrl+Tab is the browser's", Key(SDLK_TAB, 0, KMOD_LCTRL), KeyAction::None},
        {"Ctrl+Shift+Tab is the browser's", Key(SDLK_TAB, 0, KMOD_LCTRL | KMOD_LSHIFT), KeyAction::None},
        {"Alt+Tab is the system's", Key(SDLK_TAB, 0, KMOD_LALT), KeyAction::None},
        {"the system key with Tab is the system's", Key(SDLK_TAB, 0, KMOD_LGUI), KeyAction::None},
        {"Tab let go", Key(SDLK_TAB, 0, KMOD_NONE, SDL_KEYUP), KeyAction::None},
        {"d-pad left", Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), KeyAction::MoveLeft},
        {"d-pad right", Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), KeyAction::MoveRight},
        {"d-pad up", Pad(SDL_CONTROLLER_BUTTON_DPAD_UP), KeyAction::MoveUp},
        {"d-pad down", Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), KeyAction::MoveDown},
        {"A", Pad(SDL_CONTROLLER_BUTTON_A), KeyAction::Press},
        {"B", Pad(SDL_CONTROLLER_BUTTON_B), KeyAction::Back},
        {"Start pauses", Pad(SDL_CONTROLLER_BUTTON_START), KeyAction::Back},
        {"X", Pad(SDL_CONTROLLER_BUTTON_X), KeyAction::None},
        {"A let go", Pad(SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONUP), KeyAction::None},
        {"a mouse button down", OfType(SDL_MOUSEBUTTONDOWN), KeyAction::Pointer},
        {"a finger down", OfType(SDL_FINGERDOWN), KeyAction::Pointer},
        {"the mouse moving", OfType(SDL_MOUSEMOTION), KeyAction::None},
        {"a pad plugged in", OfType(SDL_CONTROLLERDEVICEADDED), KeyAction::None},
        {"a stick moved (StickSteps reads it over time)", OfType(SDL_CONTROLLERAXISMOTION), KeyAction::None},
        {"a window event", OfType(SDL_WINDOWEVENT), KeyAction::None},
    };
    // EXPECT_EQ goes on after a mismatch, so one run reports all the wrong rows, each by its
    // description.
    for (const Case& c : cases) EXPECT_EQ(KeyActionFor(c.event), c.action) << c.what;
}

}  // namespace
}  // namespace tp
