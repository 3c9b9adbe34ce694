// Triangles for what the renderer draws: quads, nine-slices, filled images, polylines. Pure geometry in
// screen pixels (SDL's orientation: origin top left, y down); the renderer submits the result with
// SDL_RenderGeometry. Every function appends to a Mesh whose vectors are reused from frame to frame.
#pragma once

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/Math.h"
#include "platform/Transform.h"

namespace tp::render {

struct Mesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }
};

// World units -> pixels of the render target (y down): the camera's fit of the design canvas.
struct ScreenMap {
    float unitsPerPixel = 1;
    float cameraX = 0, cameraY = 0;
    float width = 1080, height = 1920;  // render target in pixels

    SDL_FPoint ToPixels(Vec3 world) const {
        return {(world.x - cameraX) / unitsPerPixel + width * 0.5f,
                height - ((world.y - cameraY) / unitsPerPixel + height * 0.5f)};
    }
};

SDL_Color ToSdl(Color c);
// How much a map scales lengths (the square root of its area's scale).
inline float AffineScale(const Affine& m) {
    return std::sqrt(std::abs(m.a * m.d - m.b * m.c));
}
Color Multiply(Color a, Color b);

// A rectangle in an item's local units with its texture coordinates (0 .. 1, v down).
struct UvRect {
    float x0, y0, x1, y1;  // local corners: lower left (x0, y0), upper right (x1, y1)
    float u0, v0, u1, v1;  // u0 at x0, u1 at x1; v0 at y0 (the bottom row), v1 at y1 (the top row)
};

// One textured quad through `world` (local -> world) and `map`.
void AppendQuad(Mesh& mesh, const ScreenMap& map, const Affine& world, const UvRect& r, SDL_Color color);

// Texture coordinates of a sprite rect (pixels, origin top left) in a texture of `texW` × `texH`.
UvRect SpriteUv(Rect local, Rect spriteRect, int texW, int texH);

// Nine-slice: corners keep their size (border in local units: left, bottom, right, top), edges and centre
// stretch. Borders larger than the rectangle shrink in proportion.
void AppendSliced(Mesh& mesh, const ScreenMap& map, const Affine& world, Rect local, Rect spriteRect,
                  int texW, int texH, const float borderPixels[4], float pixelsPerUnit, SDL_Color color);

enum class FillKind { Horizontal, Vertical, Radial360 };
// A filled image showing `amount` (0 .. 1): horizontal from the left, vertical from the bottom, radial
// clockwise from the top.
void AppendFilled(Mesh& mesh, const ScreenMap& map, const Affine& world, const UvRect& r, FillKind kind,
                  float amount, SDL_Color color);

// A polyline of `width` (pixels) through points already in pixels, with round-ish joins at the inner points.
void AppendPolyline(Mesh& mesh, const SDL_FPoint* points, size_t count, float width, SDL_Color color);

// A filled axis-aligned pixel rectangle (untextured).
void AppendPixelRect(Mesh& mesh, SDL_FRect r, SDL_Color color);

}  // namespace tp::render
