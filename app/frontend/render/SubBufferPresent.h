// Presenting only the changed regions of a frame drawn in place by SDL's GL renderer. Mesa's software GL
// under X asks the X server for the window's size after every buffer swap and waits for the server after
// putting the picture (two round trips, two more wake-ups of the game a frame). A frame that changed a few
// regions instead reads them back from the GL target (drawn on the CPU already, so this is a copy) and
// sends them with XPutImage (X11Picture.h).
#pragma once

#include <SDL.h>

#include <vector>

#include "render/X11Picture.h"

namespace tp::render {

class SubBufferPresent {
public:
    // Usable where the window is an X window drawn by SDL's GL renderer with a 24-bit true-colour visual;
    // otherwise Present swaps as SDL does.
    SubBufferPresent(SDL_Window* window, SDL_Renderer* sdl);
    bool usable() const { return usable_; }
    // Shows the frame: only `regions` when given and usable, else the whole frame.
    void Present(const SDL_Rect* regions, size_t count);

private:
    SDL_Renderer* sdl_;
    X11Picture x11_;
    bool usable_ = false;
    std::vector<Uint32> pixels_;
    void PutRegion(const SDL_Rect& region, int targetHeight);
};

}  // namespace tp::render
