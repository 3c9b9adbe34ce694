// What draws the pixels under SDL's renderer, and how many threads a software rasteriser gets.
#pragma once

#include <SDL.h>

#include <string>

namespace tp::render {

// SDL's renderer, with the GL driver's own name for an OpenGL one ("opengl: llvmpipe (LLVM 15.0.6, ...)").
std::string RasteriserName(SDL_Renderer* sdl);
// SDL's own software renderer and the software GL drivers draw every pixel on the CPU.
bool DrawsOnTheCpu(const std::string& rasteriserName);

// Mesa's CPU rasteriser starts a thread per core and wakes them all for each frame it rasterises; on a
// small redrawn region (a pulsing button) handing the frame to them and waking them costs more than the
// pixels. Up to the default size's pixels (540 x 960, where one thread draws a busy board's frame in well
// under a 120 Hz frame) it gets none (0: it rasterises on the thread that draws, so a frame wakes no
// thread of its own), above that one for each window of them, up to four for a large high-DPI window,
// unless the environment already says. Call before the first GL context, with the window's size in pixels.
inline constexpr int kPixelsPerRasteriserThread = 540 * 960;
inline constexpr int kMaxSoftwareRasteriserThreads = 4;
int SoftwareRasteriserThreadsFor(int widthPixels, int heightPixels);
void LimitSoftwareRasteriserThreads(int widthPixels, int heightPixels);

}  // namespace tp::render
