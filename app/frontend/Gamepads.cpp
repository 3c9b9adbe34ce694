#include "Gamepads.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"

namespace tp {

Gamepads::~Gamepads() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("front end: no gamepads: ") + SDL_GetError());
        return false;
    }
    open_ = true;
    return true;
}

void Gamepads::Handle(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // `which` is the device index here; the same pad may be announced twice at start.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (!pad) {
            Log::Warning(std::string("front end: a gamepad could not be opened: ") + SDL_GetError());
            return;
        }
        if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
            SDL_GameControllerClose(pad);  // SDL counts opens: this one is given back
            return;
        }
        pads_.push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        Log::Info(std::string("front end: gamepad ") + (name ? name : "(unnamed)"));
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // `which` is the instance id here.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which);
        auto it = std::find(pads_.begin(), pads_.end(), pad);
        if (pad && it != pads_.end()) {
            SDL_GameControllerClose(pad);
            pads_.erase(it);
        }
    }
}

}  // namespace tp
