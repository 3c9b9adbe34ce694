/*
 * Names what SDL draws with, tells from that name whether the CPU does the drawing, and sizes the
 * software rasteriser's thread count to the target.
 */
#include "render/Rasteriser.h"

#include <algorithm>
#include <cstdlib>

namespace tp::render {

std::string RasteriserName(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0) return "unknown";
    std::string name = info.name;
    // The prefix also matches "opengles2"; the driver's own string is appended, which is what lets
    // DrawsOnTheCpu spot llvmpipe behind OpenGL.
    if (name.rfind("opengl", 0) == 0) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr)
            name += std::string(": ") + reinterpret_cast<const char*>(gl);
    }
    return name;
}

int SoftwareRasteriserThreadsFor(int widthPixels, int heightPixels) {
    // Widened before multiplying, since 50000 x 50000 overflows an int.
    const int64_t pixels = static_cast<int64_t>(std::max(widthPixels, 1)) * std::max(heightPixels, 1);
    // Rounds up: one pixel more than a single thread's share gives 2, while a full share or less
    // gives 0, no extra threads.
    const int64_t windows = (pixels + kPixelsPerRasteriserThread - 1) / kPixelsPerRasteriserThread;
    if (windows <= 1) return 0;
    return static_cast<int>(std::clamp<int64_t>(windows, 2, kMaxSoftwareRasteriserThreads));
}

void LimitSoftwareRasteriserThreads(int widthPixels, int heightPixels) {
#ifndef __EMSCRIPTEN__
    // The final 0 keeps a value already set in the environment. llvmpipe reads the variable when
    // it starts, so this must run before then.
    setenv("LP_NUM_THREADS", std::to_string(SoftwareRasteriserThreadsFor(widthPixels, heightPixels)).c_str(),
           0);
#else
    (void)widthPixels;
    (void)heightPixels;
#endif
}

bool DrawsOnTheCpu(const std::string& rasteriserName) {
    for (const char* software : {"software", "llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (rasteriserName.find(software) != std::string::npos) return true;
    return false;
}

}  // namespace tp::render
