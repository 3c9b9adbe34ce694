#include "render/SubBufferPresent.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>

namespace tp::render {

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
// Xlib's calls are looked up in the library SDL itself loaded, so the game links no X library of its own.
struct SubBufferPresent::X11 {
    void* library = nullptr;
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage image{};
    decltype(&XPutImage) putImage = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XFreeGC) freeGc = nullptr;
};

namespace {
// The GL calls SDL's renderer uses too, through SDL's loader.
using ReadPixels = void (*)(int x, int y, int width, int height, unsigned format, unsigned type,
                            void* pixels);
using PixelStore = void (*)(unsigned name, int value);
int ConnectionNumberOf(Display* display, void* library) {
    auto number =
        reinterpret_cast<decltype(&XConnectionNumber)>(SDL_LoadFunction(library, "XConnectionNumber"));
    return number ? number(display) : -1;
}
constexpr unsigned kGlBgra = 0x80E1, kGlUnsignedByte = 0x1401, kGlPackAlignment = 0x0D05,
                   kGlPackRowLength = 0x0D02;
}  // namespace
#else
struct SubBufferPresent::X11 {};
#endif

SubBufferPresent::SubBufferPresent(SDL_Window* window, SDL_Renderer* sdl) : sdl_(sdl) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    if (!window || !sdl || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
    if (!SDL_GL_GetProcAddress("glReadPixels") || !SDL_GL_GetProcAddress("glPixelStorei")) return;
    void* library = SDL_LoadObject("libX11.so.6");
    if (!library) return;
    auto x = std::make_unique<X11>();
    x->library = library;
    x->display = wm.info.x11.display;
    x->window = wm.info.x11.window;
    x->putImage = reinterpret_cast<decltype(&XPutImage)>(SDL_LoadFunction(library, "XPutImage"));
    x->flush = reinterpret_cast<decltype(&XFlush)>(SDL_LoadFunction(library, "XFlush"));
    x->freeGc = reinterpret_cast<decltype(&XFreeGC)>(SDL_LoadFunction(library, "XFreeGC"));
    auto attributes =
        reinterpret_cast<decltype(&XGetWindowAttributes)>(SDL_LoadFunction(library, "XGetWindowAttributes"));
    auto createGc = reinterpret_cast<decltype(&XCreateGC)>(SDL_LoadFunction(library, "XCreateGC"));
    auto initImage = reinterpret_cast<decltype(&XInitImage)>(SDL_LoadFunction(library, "XInitImage"));
    XWindowAttributes a;
    // A picture of 32-bit pixels in memory order B, G, R, X is what the window takes only on a 24-bit
    // true-colour visual with the usual masks.
    if (!x->putImage || !x->flush || !x->freeGc || !attributes || !createGc || !initImage ||
        !attributes(x->display, x->window, &a) || a.depth != 24 || !a.visual ||
        a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF) {
        SDL_UnloadObject(library);
        return;
    }
    x->image.format = ZPixmap;
    x->image.byte_order = LSBFirst;
    x->image.bitmap_unit = 32;
    x->image.bitmap_bit_order = LSBFirst;
    x->image.bitmap_pad = 32;
    x->image.depth = 24;
    x->image.bits_per_pixel = 32;
    x->image.red_mask = a.visual->red_mask;
    x->image.green_mask = a.visual->green_mask;
    x->image.blue_mask = a.visual->blue_mask;
    x->image.width = 1;
    x->image.height = 1;
    x->image.bytes_per_line = 4;
    if (!initImage(&x->image)) {
        SDL_UnloadObject(library);
        return;
    }
    x->gc = createGc(x->display, x->window, 0, nullptr);
    if (!x->gc) {
        SDL_UnloadObject(library);
        return;
    }
    // The pictures go out while the game sleeps: a send buffer that holds a window's worth of them lets
    // the X server read them in its own time rather than the game wait for it to.
    const int fd = ConnectionNumberOf(x->display, library);
    if (fd >= 0) {
        int bytes = 0;
        socklen_t size = sizeof bytes;
        const int wanted = static_cast<int>(a.width) * static_cast<int>(a.height) * 4;
        if (getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, &size) == 0 && bytes < wanted)
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
    }
    x11_ = x.release();
#else
    (void)window;
#endif
}

SubBufferPresent::~SubBufferPresent() {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    if (!x11_) return;
    x11_->freeGc(x11_->display, x11_->gc);
    SDL_UnloadObject(x11_->library);
#endif
    delete x11_;
}

void SubBufferPresent::Present(const Renderer::Changed* changed) {
    if (!x11_ || !changed) {
        SDL_RenderPresent(sdl_);
        return;
    }
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    // What SDL_RenderPresent does before its swap: the queued draws go to GL.
    SDL_RenderFlush(sdl_);
    if (!changed->count) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl_, &width, &height);
    for (size_t i = 0; i < changed->count; ++i) PutRegion(changed->regions[i], height);
    x11_->flush(x11_->display);
#endif
}

void SubBufferPresent::PutRegion(const SDL_Rect& region, int targetHeight) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    const int w = region.w, h = region.h;
    if (w <= 0 || h <= 0) return;
    pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    auto pixelStore = reinterpret_cast<PixelStore>(SDL_GL_GetProcAddress("glPixelStorei"));
    pixelStore(kGlPackAlignment, 4);
    pixelStore(kGlPackRowLength, 0);
    readPixels(region.x, targetHeight - region.y - h, w, h, kGlBgra, kGlUnsignedByte, pixels_.data());
    // GL's rows run bottom up, X's top down.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels_.begin() + static_cast<ptrdiff_t>(top) * w,
                         pixels_.begin() + static_cast<ptrdiff_t>(top + 1) * w,
                         pixels_.begin() + static_cast<ptrdiff_t>(bottom) * w);
    XImage& image = x11_->image;
    image.width = w;
    image.height = h;
    image.bytes_per_line = w * 4;
    image.data = reinterpret_cast<char*>(pixels_.data());
    x11_->putImage(x11_->display, x11_->window, x11_->gc, &image, 0, 0, region.x, region.y,
                   static_cast<unsigned>(w), static_cast<unsigned>(h));
    image.data = nullptr;
#else
    (void)region;
    (void)targetHeight;
#endif
}

}  // namespace tp::render
