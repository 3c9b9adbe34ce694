// Pictures sent to an X window with XPutImage: 32-bit pixels, B, G, R, X in memory. It waits for no answer
// from the X server (unlike a GL buffer swap, or SDL's window surface, which syncs after each update), and
// the connection's send buffer holds a window's worth, so the game sleeps only until its next frame.
// Xlib's calls are looked up in the library SDL itself loaded, so the game links no X library of its own.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace tp::render {

class X11Picture {
public:
    // Usable where the window is an X window with a 24-bit true-colour visual of the usual masks.
    explicit X11Picture(SDL_Window* window);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;
    bool usable() const { return x11_ != nullptr; }

    // Puts `from` of the picture `pixels` (`width` x `height`, `pitch` pixels a row) at (`toX`, `toY`) of
    // the window.
    void Put(const uint32_t* pixels, int width, int height, int pitch, const SDL_Rect& from, int toX, int toY);
    // Sends what was put.
    void Flush();

private:
    struct X11;
    X11* x11_ = nullptr;
};

}  // namespace tp::render
