/*
 * Builds triangles for rectangles, nine-slices, partial fills and polylines and appends them to a
 * Mesh. Shapes in an item's local units go point by point through the item's Affine and then the
 * ScreenMap, while polylines and pixel rectangles arrive in pixels already. Push stores a vertex
 * and returns its index for Triangle, so a shape's vertices have to be pushed before its
 * triangles. No state is kept between calls apart from the mesh, whose earlier contents stay
 * untouched.
 */
#include "render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace tp::render {

namespace {
constexpr float kPi = 3.14159265358979f;

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int Push(Mesh& mesh, SDL_FPoint p, SDL_Color color, float u, float v) {
    // SDL refuses a whole batch over one coordinate a rounding error puts outside 0 .. 1.
    mesh.vertices.push_back(
        SDL_Vertex{p, color, SDL_FPoint{std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)}});
    // The index counts from the start of the whole mesh, not of the shape, so many shapes can
    // share one index list.
    return static_cast<int>(mesh.vertices.size() - 1);
}

void Triangle(Mesh& mesh, int a, int b, int c) {
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// A point of the rectangle at local (x, y), with its texture coordinates interpolated.
int PushLocal(Mesh& mesh, const ScreenMap& map, const Affine& world, const UvRect& r, float x, float y,
              SDL_Color color) {
    // A rectangle without width or height would divide by zero; its points take the coordinates at
    // x0 or y0 instead.
    float fx = r.x1 != r.x0 ? (x - r.x0) / (r.x1 - r.x0) : 0;
    float fy = r.y1 != r.y0 ? (y - r.y0) / (r.y1 - r.y0) : 0;
    return Push(mesh, map.ToPixels(world.Apply({x, y, 0})), color, Lerp(r.u0, r.u1, fx),
                Lerp(r.v0, r.v1, fy));
}
}  // namespace

SDL_Color ToSdl(Color c) {
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The corners go round the rectangle from (x0, y0), and the two triangles share the diagonal a-c.
// Positions and texture coordinates are paired per corner, so a rectangle with x1 < x0 comes out
// mirrored.
void AppendQuad(Mesh& mesh, const ScreenMap& map, const Affine& world, const UvRect& r, SDL_Color color) {
    int a = Push(mesh, map.ToPixels(world.Apply({r.x0, r.y0, 0})), color, r.u0, r.v0);
    int b = Push(mesh, map.ToPixels(world.Apply({r.x1, r.y0, 0})), color, r.u1, r.v0);
    int c = Push(mesh, map.ToPixels(world.Apply({r.x1, r.y1, 0})), color, r.u1, r.v1);
    int d = Push(mesh, map.ToPixels(world.Apply({r.x0, r.y1, 0})), color, r.u0, r.v1);
    Triangle(mesh, a, b, c);
    Triangle(mesh, a, c, d);
}

// The sprite rect counts rows downwards while y0 is the lower edge, so v0 takes the rect's last
// row. A sprite at y 10, 20 high, in a texture 100 high gets v0 = 0.3 and v1 = 0.1.
UvRect SpriteUv(Rect local, Rect spriteRect, int texW, int texH) {
    float w = static_cast<float>(std::max(1, texW));
    float h = static_cast<float>(std::max(1, texH));
    return {local.x,
            local.y,
            local.x + local.width,
            local.y + local.height,
            spriteRect.x / w,
            (spriteRect.y + spriteRect.height) / h,
            (spriteRect.x + spriteRect.width) / w,
            spriteRect.y / h};
}

void AppendSliced(Mesh& mesh, const ScreenMap& map, const Affine& world, Rect local, Rect spriteRect,
                  int texW, int texH, const float borderPixels[4], float pixelsPerUnit, SDL_Color color) {
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    float left = borderPixels[0] / ppu, bottom = borderPixels[1] / ppu;
    float right = borderPixels[2] / ppu, top = borderPixels[3] / ppu;
    float w = std::abs(local.width), h = std::abs(local.height);
    // Borders of 30 and 10 in a rectangle 20 wide give s = 0.5, so they shrink to 15 and 5 and the
    // middle column has no width left. The texture coordinates below keep the full borders, so the
    // corners are scaled down, not cropped.
    if (left + right > w && left + right > 0) {
        float s = w / (left + right);
        left *= s;
        right *= s;
    }
    if (bottom + top > h && bottom + top > 0) {
        float s = h / (bottom + top);
        bottom *= s;
        top *= s;
    }
    float tw = static_cast<float>(std::max(1, texW)), th = static_cast<float>(std::max(1, texH));
    const float xs[4] = {local.x, local.x + left, local.x + local.width - right, local.x + local.width};
    const float ys[4] = {local.y, local.y + bottom, local.y + local.height - top, local.y + local.height};
    const float us[4] = {spriteRect.x / tw, (spriteRect.x + borderPixels[0]) / tw,
                         (spriteRect.x + spriteRect.width - borderPixels[2]) / tw,
                         (spriteRect.x + spriteRect.width) / tw};
    // v runs down the texture: the bottom of the sprite is its last row.
    const float vs[4] = {(spriteRect.y + spriteRect.height) / th,
                         (spriteRect.y + spriteRect.height - borderPixels[1]) / th,
                         (spriteRect.y + borderPixels[3]) / th, spriteRect.y / th};
    for (int j = 0; j < 3; ++j) {
        // A border of 0 or a middle squeezed away leaves a cell without area, which adds no
        // triangles.
        if (ys[j + 1] - ys[j] <= 0) continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0) continue;
            AppendQuad(mesh, map, world,
                       {xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]}, color);
        }
    }
}

void AppendFilled(Mesh& mesh, const ScreenMap& map, const Affine& world, const UvRect& r, FillKind kind,
                  float amount, SDL_Color color) {
    float a = std::clamp(amount, 0.0f, 1.0f);
    if (a <= 0) return;
    if (kind == FillKind::Horizontal) {
        // Position and texture are cut at the same share, so the picture is revealed and not
        // squeezed: at 0.25, a rectangle 200 wide ends at 50 and shows the first quarter of its u
        // range.
        UvRect part = r;
        part.x1 = Lerp(r.x0, r.x1, a);
        part.u1 = Lerp(r.u0, r.u1, a);
        AppendQuad(mesh, map, world, part, color);
        return;
    }
    if (kind == FillKind::Vertical) {
        UvRect part = r;
        part.y1 = Lerp(r.y0, r.y1, a);
        part.v1 = Lerp(r.v0, r.v1, a);
        AppendQuad(mesh, map, world, part, color);
        return;
    }
    if (a >= 1) {
        AppendQuad(mesh, map, world, r, color);
        return;
    }
    // Radial: a fan around the centre, clockwise from straight up, along the rectangle's edge.
    float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    float hw = std::abs(r.x1 - r.x0) * 0.5f, hh = std::abs(r.y1 - r.y0) * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    // The point where a ray from the centre meets the rectangle's edge, the angle running
    // clockwise from straight up. The nearer of the two sides wins; 1e30 takes a side out of the
    // choice when the ray runs along it. With hw 50 and hh 100, a quarter turn gives tx = 50 and
    // lands on (cx + 50, cy).
    auto edgePoint = [&](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
        float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return Vec2{cx + dx * t, cy + dy * t};
    };
    float sweep = a * 2 * kPi;
    // The angle from straight up to the upper right corner; the other three follow by symmetry, in
    // clockwise order. A square has its corners at 45, 135, 225 and 315 degrees.
    float corner = std::atan2(hw, hh);
    const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    int centre = PushLocal(mesh, map, world, r, cx, cy, color);
    Vec2 p = edgePoint(0);
    int prev = PushLocal(mesh, map, world, r, p.x, p.y, color);
    for (float c : corners) {
        // Each corner the sweep has passed needs a vertex of its own, or a triangle from one side
        // to the next would cut it off. A square at 0.25 sweeps 90 degrees, passes one corner and
        // takes two triangles.
        if (c >= sweep) break;
        Vec2 q = edgePoint(c);
        int next = PushLocal(mesh, map, world, r, q.x, q.y, color);
        Triangle(mesh, centre, prev, next);
        prev = next;
    }
    Vec2 e = edgePoint(sweep);
    int last = PushLocal(mesh, map, world, r, e.x, e.y, color);
    Triangle(mesh, centre, prev, last);
}

void AppendPolyline(Mesh& mesh, const SDL_FPoint* points, size_t count, float width, SDL_Color color) {
    if (count < 2 || width <= 0) return;
    float half = width * 0.5f;
    for (size_t i = 0; i + 1 < count; ++i) {
        SDL_FPoint p = points[i], q = points[i + 1];
        float dx = q.x - p.x, dy = q.y - p.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // Points that all but coincide have no direction, and dividing by their distance would
        // give useless normals.
        if (len < 1e-4f) continue;
        // The segment's normal, half the width long: a segment along x with width 4 gives (0, 2),
        // so the quad reaches 2 pixels to either side.
        float nx = -dy / len * half, ny = dx / len * half;
        int a = Push(mesh, {p.x + nx, p.y + ny}, color, 0, 0);
        int b = Push(mesh, {q.x + nx, q.y + ny}, color, 0, 0);
        int c = Push(mesh, {q.x - nx, q.y - ny}, color, 0, 0);
        int d = Push(mesh, {p.x - nx, p.y - ny}, color, 0, 0);
        Triangle(mesh, a, b, c);
        Triangle(mesh, a, c, d);
    }
    // Joins: a small disc at every inner point fills the gap between two segments at any angle.
    constexpr int kSides = 10;
    for (size_t i = 1; i + 1 < count; ++i) {
        SDL_FPoint c = points[i];
        int centre = Push(mesh, c, color, 0, 0);
        int first = -1, prev = -1;
        // The first vertex has no predecessor, so the loop makes nine triangles and the one after
        // it closes the disc back to `first`.
        for (int k = 0; k < kSides; ++k) {
            float angle = 2 * kPi * static_cast<float>(k) / kSides;
            int v = Push(mesh, {c.x + std::cos(angle) * half, c.y + std::sin(angle) * half}, color, 0, 0);
            if (prev >= 0) Triangle(mesh, centre, prev, v);
            if (first < 0) first = v;
            prev = v;
        }
        Triangle(mesh, centre, prev, first);
    }
}

void AppendPixelRect(Mesh& mesh, SDL_FRect r, SDL_Color color) {
    int a = Push(mesh, {r.x, r.y}, color, 0, 0);
    int b = Push(mesh, {r.x + r.w, r.y}, color, 0, 0);
    int c = Push(mesh, {r.x + r.w, r.y + r.h}, color, 0, 0);
    int d = Push(mesh, {r.x, r.y + r.h}, color, 0, 0);
    Triangle(mesh, a, b, c);
    Triangle(mesh, a, c, d);
}

}  // namespace tp::render
