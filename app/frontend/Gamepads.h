// The gamepads plugged in, opened through SDL's game controller layer so that every pad reports the same
// buttons (A, B, Start, the d-pad) whatever its make; on the web SDL reads the browser's Gamepad API and
// reports a standard pad the same way. A pad is opened when it arrives (SDL announces the ones already there
// at start) and closed when it goes.
#pragma once

#include <SDL.h>

#include <vector>

namespace tp {

class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game controller layer; false (logged) when it cannot, and the game plays without pads.
    bool Open();
    // Opens or closes a pad on SDL's device events; other events are left alone.
    void Handle(const SDL_Event& event);
    size_t count() const { return pads_.size(); }

private:
    std::vector<SDL_GameController*> pads_;
    bool open_ = false;
};

}  // namespace tp
