/*
 * Draws 32-bit pixels straight into an SDL window's X window through Xlib functions looked up at
 * run time. The constructor does all the checking and either finishes with a complete state object
 * or leaves the pointer null, in which case Put and Flush do nothing. Put reuses one image header
 * for each picture, and Flush pushes out what Xlib has queued. Builds without SDL's X11 driver,
 * and Emscripten builds, get empty bodies, so callers need no conditionals.
 */
#include "render/X11Picture.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <sys/socket.h>
#define TP_X11_PICTURE 1
#endif

#include <memory>

namespace tp::render {

#ifdef TP_X11_PICTURE
struct X11Picture::X11 {
    void* library = nullptr;
    Display* display = nullptr;
    // Display and window belong to SDL and are only borrowed; the library handle and the GC are
    // released by the destructor.
    Window window = 0;
    GC gc = nullptr;
    XImage image{};
    decltype(&XPutImage) putImage = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XFreeGC) freeGc = nullptr;
};

namespace {
int ConnectionNumberOf(Display* display, void* library) {
    auto number =
        reinterpret_cast<decltype(&XConnectionNumber)>(SDL_LoadFunction(library, "XConnectionNumber"));
    return number ? number(display) : -1;
}
}  // namespace

X11Picture::X11Picture(SDL_Window* window) {
    if (!window) return;
    SDL_SysWMinfo wm;
    // SDL_GetWindowWMInfo reads this version to learn the struct's layout, so it must be set
    // before the call.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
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
    // A 1 x 1 size with a matching 4-byte row gives XInitImage consistent fields to check; Put
    // sets the real size each time.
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
        // Four bytes a pixel: an 800 x 600 window wants 1,920,000 bytes. The buffer is only ever
        // raised, and a failure here leaves the object usable.
        const int wanted = static_cast<int>(a.width) * static_cast<int>(a.height) * 4;
        if (getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, &size) == 0 && bytes < wanted)
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
    }
    // Ownership passes to the raw pointer only after every required step succeeded, so a non-null
    // pointer means all function pointers and the GC are set.
    x11_ = x.release();
}

X11Picture::~X11Picture() {
    if (!x11_) return;
    // The GC goes first, since freeGc points into the library unloaded next. SDL's display
    // connection must still be open here.
    x11_->freeGc(x11_->display, x11_->gc);
    SDL_UnloadObject(x11_->library);
    delete x11_;
}

void X11Picture::Put(const uint32_t* pixels, int width, int height, int pitch, const SDL_Rect& from, int toX,
                     int toY) {
    if (!x11_ || from.w <= 0 || from.h <= 0) return;
    XImage& image = x11_->image;
    image.width = width;
    image.height = height;
    // The pitch counts pixels but Xlib wants bytes: a pitch of 640 gives rows of 2560 bytes.
    image.bytes_per_line = pitch * 4;
    image.data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
    x11_->putImage(x11_->display, x11_->window, x11_->gc, &image, from.x, from.y, toX, toY, static_cast<unsigned>(from.w),
                   static_cast<unsigned>(from.h));
    // The pixels stay the caller's, so no pointer to them is kept between calls.
    image.data = nullptr;
}

void X11Picture::Flush() {
    if (x11_) x11_->flush(x11_->display);
}
#else
struct X11Picture::X11 {};
X11Picture::X11Picture(SDL_Window*) {}
X11Picture::~X11Picture() = default;
void X11Picture::Put(const uint32_t*, int, int, int, const SDL_Rect&, int, int) {}
void X11Picture::Flush() {}
#endif

}  // namespace tp::render
