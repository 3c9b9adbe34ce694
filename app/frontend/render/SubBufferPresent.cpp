/*
 * Shows a frame by copying its changed regions from the GL target to the X window, or by SDL's
 * ordinary swap where that cannot be done. The constructor decides once which way applies. Present
 * flushes SDL's queued draws, then each region is read back, turned upright and put through
 * X11Picture, with one pixel buffer reused for all.
 */
#include "render/SubBufferPresent.h"

#include <algorithm>
#include <cstring>

namespace tp::render {

namespace {
// The GL calls SDL's renderer uses too, through SDL's loader.
using ReadPixels = void (*)(int x, int y, int width, int height, unsigned format, unsigned type,
                            void* pixels);
using PixelStore = void (*)(unsigned name, int value);
constexpr unsigned kGlBgra = 0x80E1, kGlUnsignedByte = 0x1401, kGlPackAlignment = 0x0D05,
                   kGlPackRowLength = 0x0D02;
}  // namespace

SubBufferPresent::SubBufferPresent(SDL_Window* window, SDL_Renderer* sdl) : sdl_(sdl), x11_(window) {
    if (!x11_.usable() || !sdl || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
    // PutRegion calls both functions without checking them, relying on this test.
    usable_ = SDL_GL_GetProcAddress("glReadPixels") && SDL_GL_GetProcAddress("glPixelStorei");
}

void SubBufferPresent::Present(const SDL_Rect* regions, size_t count) {
    if (!usable_ || !regions) {
        SDL_RenderPresent(sdl_);
        return;
    }
    // What SDL_RenderPresent does before its swap: the queued draws go to GL.
    SDL_RenderFlush(sdl_);
    // A list with no regions means nothing changed, so the window keeps its picture; a null list
    // means the whole frame and was swapped above.
    if (!count) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl_, &width, &height);
    for (size_t i = 0; i < count; ++i) PutRegion(regions[i], height);
    x11_.Flush();
}

void SubBufferPresent::PutRegion(const SDL_Rect& region, int targetHeight) {
    const int w = region.w, h = region.h;
    if (w <= 0 || h <= 0) return;
    pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    auto pixelStore = reinterpret_cast<PixelStore>(SDL_GL_GetProcAddress("glPixelStorei"));
    pixelStore(kGlPackAlignment, 4);
    // Rows are packed tightly at w pixels each, as the row swap below expects, whatever was set
    // before.
    pixelStore(kGlPackRowLength, 0);
    // GL counts y from the bottom: in a target 600 high, a region at y 10 with height 20 is read
    // from 570.
    readPixels(region.x, targetHeight - region.y - h, w, h, kGlBgra, kGlUnsignedByte, pixels_.data());
    // GL's rows run bottom up, X's top down.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels_.begin() + static_cast<ptrdiff_t>(top) * w,
                         pixels_.begin() + static_cast<ptrdiff_t>(top + 1) * w,
                         pixels_.begin() + static_cast<ptrdiff_t>(bottom) * w);
    x11_.Put(pixels_.data(), w, h, w, SDL_Rect{0, 0, w, h}, region.x, region.y);
}

}  // namespace tp::render
