// The web front end, for now a stub: it proves that the engine layer, the game library and SDL2 link for the
// browser. The frame loop and the renderer arrive with the shared renderer.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

#include "platform/Log.h"

int main(int, char**) {
    SDL_version version{};
    SDL_GetVersion(&version);
    std::printf("Tilepath web build (SDL %d.%d.%d)\n", version.major, version.minor, version.patch);
    tp::Log::Info("web front end: stub, no frame loop yet");
    return 0;
}
