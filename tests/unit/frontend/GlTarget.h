// What the renderer tests draw on and compare with: SDL's OpenGL renderer on an offscreen window (Mesa's
// llvmpipe, or a GPU), and the count of pixels two frames differ in.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/Renderer.h"
#include "scenes/SceneAssets.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tp::render {

// Mesa's llvmpipe (or a GPU) through SDL's OpenGL renderer on an offscreen window: the renderers that use
// the page. SDL's own software renderer keeps every picture in a texture of its own.
struct GlTarget {
    GlTarget(int w, int h) : width(w), height(h) {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver keeps what it allocates to the end of the process (and is unloaded before the leak
        // check can name it): not the game's leaks.
        __lsan_disable();
#endif
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("page", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        int ow = 0, oh = 0;
        if (sdl && (SDL_GetRendererOutputSize(sdl, &ow, &oh) != 0 || ow != w || oh != h)) {
            SDL_DestroyRenderer(sdl);
            sdl = nullptr;
        }
    }
    ~GlTarget() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    // Draws the scene whole with a fresh renderer, with or without the page, and reads the frame back.
    RenderStats Draw(Engine& engine, bool sharedPage, std::vector<uint32_t>& pixels) {
        Renderer renderer(sdl);
        renderer.SetSharedPage(sharedPage);
        renderer.SetPartialRedraw(false);
        if (auto font = SceneAssets::FontBytes()) renderer.LoadFont(std::move(*font));
        renderer.Draw(engine);
        pixels.assign(static_cast<size_t>(width) * height, 0);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
        return renderer.stats();
    }
    int width, height;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
};

// Largest channel difference over the frame, and the pixels differing by more than `tolerance` in a channel.
struct Difference {
    int largest = 0;
    int pixels = 0;
};
inline Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                           static_cast<int>((b[i] >> shift) & 0xFF)));
        d.largest = std::max(d.largest, most);
        d.pixels += most > tolerance ? 1 : 0;
    }
    return d;
}

}  // namespace tp::render
