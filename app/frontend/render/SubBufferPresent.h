// Presenting only the changed part of a frame drawn in place. Mesa's software GL under X revalidates the
// window after every buffer swap, asking the X server for its size (a round trip, one more wake-up of the
// game a frame); copying the changed rectangle to the window instead (GLX_MESA_copy_sub_buffer) leaves
// the back buffer as it was, asks nothing and sends the X server only that rectangle.
#pragma once

#include <SDL.h>

namespace tp::render {

class SubBufferPresent {
public:
    // Usable where the window is an X window drawn by GL with the extension; otherwise Present swaps.
    explicit SubBufferPresent(SDL_Window* window, SDL_Renderer* sdl);
    bool usable() const { return copy_ != nullptr; }
    // Shows the frame: only `changed` (pixels, top-left origin) when given and usable, else the whole frame.
    void Present(const SDL_Rect* changed);

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    SDL_Window* window_;
    SDL_Renderer* sdl_;
    CopySubBuffer copy_ = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

}  // namespace tp::render
