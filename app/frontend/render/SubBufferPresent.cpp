#include "render/SubBufferPresent.h"

#include <SDL_syswm.h>

#include <cstring>

namespace tp::render {

SubBufferPresent::SubBufferPresent(SDL_Window* window, SDL_Renderer* sdl) : window_(window), sdl_(sdl) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    if (!window || !sdl || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
    // glXGetProcAddress answers for any name: the extension string says whether the call works.
    using QueryExtensions = const char* (*)(void* display, int screen);
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!query || !copy) return;
    Display* display = wm.info.x11.display;
    const char* extensions = query(display, DefaultScreen(display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return;
    copy_ = copy;
    display_ = display;
    drawable_ = wm.info.x11.window;
#endif
}

void SubBufferPresent::Present(const SDL_Rect* changed) {
    if (!copy_ || !changed) {
        SDL_RenderPresent(sdl_);
        return;
    }
    // What SDL_RenderPresent does before its swap: the queued draws go to GL.
    SDL_RenderFlush(sdl_);
    if (changed->w <= 0 || changed->h <= 0) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl_, &width, &height);
    copy_(display_, drawable_, changed->x, height - changed->y - changed->h, changed->w, changed->h);
}

}  // namespace tp::render
