// The game's own rasteriser: the renderer's triangles drawn into a buffer of 32-bit pixels on the CPU, the
// way a GPU draws them. A pixel is drawn where its centre lies inside a triangle (an edge two triangles
// share draws its pixels once: the triangle to the right of it and above it takes them); texture
// coordinates and colours vary linearly across a triangle; a picture is filtered linearly between its four
// pixels nearest the sample and clamped at its edges; its colour is multiplied by the vertex colour and
// blended over what is there by its alpha, or replaces it (an opaque cover). A small window's changed
// regions cost a few hundred thousand pixels a second, so the game needs no GL driver on a machine without
// a GPU, where one would rasterise on the CPU too, and keep megabytes of its own.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace tp::render {

// Pixels 0xXXRRGGBB: B, G, R, X in memory, what a 24-bit true-colour X visual and SDL's RGB888 take.
struct PixelBuffer {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // pixels from the start of one row to the next
};

// A picture to sample: RGBA bytes, rows top down, no gap between rows.
struct Picture {
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    // Every pixel is white, only its alpha varies (the glyph atlases): sampled by its alpha alone.
    bool coverageOnly = false;
};
// Tests: draw with SSE2 at most (false) or with AVX2 where the processor has it (true, the default); both
// give the same pixels.
void AllowWideRaster(bool allowed);

// Whether every pixel of the picture is white.
bool CoverageOnly(const Picture& picture);

// `rect` (clipped to the buffer) set to `color`, no blending.
void FillPixels(const PixelBuffer& target, const SDL_Rect& rect, SDL_Color color);

// The triangles `indices` (three a triangle) of `vertices` (pixels, y down; texture coordinates 0 .. 1 of
// `picture`) drawn inside `clip`: textured by `picture` (untextured: null), blended, or replacing what is
// there when `replace`. Triangles with an index out of range or a corner not a finite number are skipped.
void DrawTriangles(const PixelBuffer& target, const SDL_Rect& clip, const Picture* picture,
                   const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                   bool replace);

}  // namespace tp::render
