// A game driven the way the front ends drive it: SDL key, gamepad button, stick and mouse events handed to
// the KeyControl both front ends wire (app/frontend/Keys.h), drawing through the engine's draw hook, with
// helpers that read where the focus stands and walk it as a player would.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Keys.h"
#include "PopupSupport.h"

namespace tp::testing {
using namespace popup;

// The same moves and presses from the keyboard or from a gamepad.
enum class Device { Keyboard, Gamepad };

struct KeyGame {
    explicit KeyGame(Device d = Device::Keyboard) : device(d) {
        f.engine().SetDrawHook([this] { keys.BeforeDraw(); });
    }
    void Send(const SDL_Event& e) { keys.Handle(e); }
    void Key(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        Send(e);
    }
    void Pad(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        Send(e);
    }
    void Move(KeyFocus::Direction d) {
        if (device == Device::Keyboard) {
            static constexpr SDL_Keycode kKeys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
            Key(kKeys[static_cast<int>(d)]);
        } else {
            static constexpr Uint8 kPad[] = {SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                             SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_UP,
                                             SDL_CONTROLLER_BUTTON_DPAD_DOWN};
            Pad(kPad[static_cast<int>(d)]);
        }
    }
    void Tab(bool back = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_TAB;
        e.key.keysym.mod = back ? KMOD_LSHIFT : KMOD_NONE;
        Send(e);
    }
    // The left stick of pad 0 at (x, y), SDL's axes: x to the right, y downwards, each -32768 to 32767.
    void Stick(int x, int y) {
        for (auto [axis, value] :
             {std::pair{SDL_CONTROLLER_AXIS_LEFTX, x}, std::pair{SDL_CONTROLLER_AXIS_LEFTY, y}}) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.which = 0;
            e.caxis.axis = static_cast<Uint8>(axis);
            e.caxis.value = static_cast<Sint16>(value);
            Send(e);
        }
    }
    void Press() { device == Device::Keyboard ? Key(SDLK_RETURN) : Pad(SDL_CONTROLLER_BUTTON_A); }
    void Back() { device == Device::Keyboard ? Key(SDLK_ESCAPE) : Pad(SDL_CONTROLLER_BUTTON_B); }
    void Click() {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        Send(e);
    }
    // The focused button's name, "tile" for a tile, "" for nothing.
    std::string Focused() {
        const KeyFocus::Target* t = keys.focus().Current();
        if (!t) return "";
        if (Button* b = t->button.get()) return b->gameObject()->name;
        return t->tile.get() ? "tile" : "";
    }
    // The focused button's object or tile, nullptr for nothing.
    GameObject* FocusedObject() {
        const KeyFocus::Target* t = keys.focus().Current();
        if (!t) return nullptr;
        return t->tile.get() ? t->tile.get() : t->button->gameObject();
    }
    // Moves the focus onto `goal` by arrows, as a player would: along the longer way first.
    bool WalkTo(const GameObject* goal) {
        for (int step = 0; step < 40; ++step) {
            const KeyFocus::Target* t = keys.focus().Current();
            if (!t) {
                Move(KeyFocus::Direction::Down);
                continue;
            }
            const GameObject* at = t->tile.get() ? t->tile.get() : t->button->gameObject();
            if (at == goal) return true;
            Vec2 there{};
            for (const KeyFocus::Target& c : keys.focus().Targets())
                if ((c.tile.get() ? c.tile.get() : c.button->gameObject()) == goal) there = c.screen;
            const float dx = there.x - t->screen.x, dy = there.y - t->screen.y;
            if (std::fabs(dx) >= std::fabs(dy))
                Move(dx > 0 ? KeyFocus::Direction::Right : KeyFocus::Direction::Left);
            else
                Move(dy > 0 ? KeyFocus::Direction::Up : KeyFocus::Direction::Down);
        }
        return false;
    }
    void Frame() { f.headless().StepFrame(kDt); }
    // The ring goes round `r` (with room for its bands) and is drawn.
    bool RingAround(Rect r) {
        const Rect o = keys.ring().outer();
        return keys.ring().shown() && o.x <= r.x + 0.5f && o.y <= r.y + 0.5f &&
               o.x + o.width >= r.x + r.width - 0.5f && o.y + o.height >= r.y + r.height - 0.5f;
    }

    Device device;
    GameFixture f;
    KeyControl keys{f.engine()};
};

inline Rect WorldRectOf(const GameObject* o) {
    const Transform& t = o->transform();
    const Rect local = t.LocalRect();
    const Vec3 a = t.TransformPoint({local.x, local.y, 0});
    const Vec3 b = t.TransformPoint({local.x + local.width, local.y + local.height, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace tp::testing
