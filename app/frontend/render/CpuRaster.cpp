#include "render/CpuRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tp::render {

namespace {

constexpr uint32_t kRedBlue = 0x00FF00FFu;
constexpr uint32_t kOpaque = 0xFF000000u;

// x / 255, rounded, for two 16-bit fields at once (each at most 255 * 255).
inline uint32_t Div255Pair(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kRedBlue)) >> 8) & kRedBlue;
}

inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// a + (b - a) * f / 256 for each byte of two RGBA texels (f 0 .. 255), rounded.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    if (f == 0) return a;
    const uint32_t g = 256 - f;
    const uint32_t rb = ((a & kRedBlue) * g + (b & kRedBlue) * f + 0x00800080u) >> 8;
    const uint32_t ag = (((a >> 8) & kRedBlue) * g + ((b >> 8) & kRedBlue) * f + 0x00800080u) >> 8;
    return (rb & kRedBlue) | ((ag & kRedBlue) << 8);
}

inline uint32_t Texel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // A B G R from the top byte down
}

// A picture's texel at (u, v) in 16.16 fixed point of its pixels, less half a pixel: the four nearest
// pixels weighted by distance, the edge pixels repeated outside.
struct Sampler {
    const uint8_t* rgba;
    int width, height;
    int32_t maxU, maxV;
    size_t rowBytes;

    explicit Sampler(const Picture& p)
        : rgba(p.rgba),
          width(p.width),
          height(p.height),
          maxU((p.width - 1) << 16),
          maxV((p.height - 1) << 16),
          rowBytes(static_cast<size_t>(p.width) * 4) {}

    uint32_t operator()(int32_t u, int32_t v) const {
        u = std::clamp(u, 0, maxU);
        v = std::clamp(v, 0, maxV);
        const int x0 = u >> 16, y0 = v >> 16;
        const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF, fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
        const int dx = (x0 < width - 1) ? 4 : 0;
        const uint8_t* row0 = rgba + static_cast<size_t>(y0) * rowBytes + static_cast<size_t>(x0) * 4;
        const uint32_t top = Lerp(Texel(row0), Texel(row0 + dx), fx);
        if (fy == 0) return top;
        const uint8_t* row1 = row0 + (y0 < height - 1 ? rowBytes : 0);
        return Lerp(top, Lerp(Texel(row1), Texel(row1 + dx), fx), fy);
    }
};

// A texel (A B G R) times a colour (each channel 0 .. 255 meaning 0 .. 1).
inline uint32_t Modulate(uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return Div255((t & 0xFF) * r) | (Div255(((t >> 8) & 0xFF) * g) << 8) |
           (Div255(((t >> 16) & 0xFF) * b) << 16) | (Div255((t >> 24) * a) << 24);
}

// An RGBA colour (A B G R) over a target pixel (X R G B) by its alpha, or in its place.
template <bool kReplace>
inline void Put(uint32_t& dst, uint32_t s) {
    const uint32_t rb = ((s & 0xFF) << 16) | ((s >> 16) & 0xFF), g = s & 0xFF00;
    if constexpr (kReplace) {
        dst = kOpaque | rb | g;
    } else {
        const uint32_t a = s >> 24;
        if (a == 0) return;
        if (a == 255) {
            dst = kOpaque | rb | g;
            return;
        }
        const uint32_t d = dst, na = 255 - a;
        const uint32_t outRb = Div255Pair(rb * a + (d & kRedBlue) * na);
        const uint32_t outG = Div255((g >> 8) * a + ((d >> 8) & 0xFF) * na) << 8;
        dst = kOpaque | outRb | outG;
    }
}

// What varies across a triangle, as planes: value = at0 + dx * x + dy * y (pixels).
struct Plane {
    double at0 = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return at0 + dx * x + dy * y; }
};

Plane PlaneThrough(const double x[3], const double y[3], const double value[3], double area2) {
    Plane p;
    p.dx = ((value[1] - value[0]) * (y[2] - y[0]) - (value[2] - value[0]) * (y[1] - y[0])) / area2;
    p.dy = ((value[2] - value[0]) * (x[1] - x[0]) - (value[1] - value[0]) * (x[2] - x[0])) / area2;
    p.at0 = value[0] - p.dx * x[0] - p.dy * y[0];
    return p;
}

inline int32_t Fixed(double v) {
    return static_cast<int32_t>(std::clamp(std::floor(v * 65536.0 + 0.5), -2147483648.0, 2147483647.0));
}

struct Triangle {
    const Sampler* sampler;
    bool replace;
    bool flatColour;  // the three corners share one colour
    SDL_Color colour;
    Plane u, v, r, g, b, a;  // u, v in the picture's pixels less half a pixel; colours 0 .. 255
};

// One row of pixels from x0 to x1 (exclusive) at the pixel centres' height yc.
template <bool kTextured, bool kFlat, bool kReplace>
void Span(uint32_t* row, int x0, int x1, double yc, const Triangle& t) {
    const double xc = x0 + 0.5;
    int32_t u = 0, v = 0, du = 0, dv = 0;
    if constexpr (kTextured) {
        u = Fixed(t.u.At(xc, yc));
        v = Fixed(t.v.At(xc, yc));
        du = Fixed(t.u.dx);
        dv = Fixed(t.v.dx);
    }
    if constexpr (kFlat) {
        const uint32_t cr = t.colour.r, cg = t.colour.g, cb = t.colour.b, ca = t.colour.a;
        if constexpr (kTextured) {
            const bool white = cr == 255 && cg == 255 && cb == 255;
            for (int x = x0; x < x1; ++x, u += du, v += dv) {
                uint32_t s = (*t.sampler)(u, v);
                if (white) {
                    if (ca != 255) s = (s & 0x00FFFFFFu) | (Div255((s >> 24) * ca) << 24);
                } else {
                    s = Modulate(s, cr, cg, cb, ca);
                }
                Put<kReplace>(row[x], s);
            }
        } else {
            const uint32_t s = cr | (cg << 8) | (cb << 16) | (ca << 24);
            for (int x = x0; x < x1; ++x) Put<kReplace>(row[x], s);
        }
    } else {
        // Colours in 16.16 fixed point of 0 .. 255.
        int32_t c[4] = {Fixed(t.r.At(xc, yc)), Fixed(t.g.At(xc, yc)), Fixed(t.b.At(xc, yc)),
                        Fixed(t.a.At(xc, yc))};
        const int32_t dc[4] = {Fixed(t.r.dx), Fixed(t.g.dx), Fixed(t.b.dx), Fixed(t.a.dx)};
        for (int x = x0; x < x1; ++x) {
            uint32_t ch[4];
            for (int i = 0; i < 4; ++i) {
                ch[i] = static_cast<uint32_t>(std::clamp((c[i] + 0x8000) >> 16, 0, 255));
                c[i] += dc[i];
            }
            uint32_t s;
            if constexpr (kTextured) {
                s = Modulate((*t.sampler)(u, v), ch[0], ch[1], ch[2], ch[3]);
                u += du;
                v += dv;
            } else {
                s = ch[0] | (ch[1] << 8) | (ch[2] << 16) | (ch[3] << 24);
            }
            Put<kReplace>(row[x], s);
        }
    }
}

using SpanFn = void (*)(uint32_t*, int, int, double, const Triangle&);

SpanFn SpanFor(bool textured, bool flat, bool replace) {
    static constexpr SpanFn kSpans[8] = {
        Span<false, false, false>, Span<false, false, true>, Span<false, true, false>, Span<false, true, true>,
        Span<true, false, false>,  Span<true, false, true>,  Span<true, true, false>,  Span<true, true, true>,
    };
    return kSpans[(textured ? 4 : 0) + (flat ? 2 : 0) + (replace ? 1 : 0)];
}

bool SameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void DrawTriangle(const PixelBuffer& target, const SDL_Rect& clip, const Sampler* sampler, bool replace,
                  const SDL_Vertex* corner[3]) {
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = corner[i]->position.x;
        y[i] = corner[i]->position.y;
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
    }
    const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area2 == 0) return;
    const double top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
    // Rows whose pixel centre lies in [top, bottom).
    const int rowFrom = static_cast<int>(std::max<double>(clip.y, std::ceil(top - 0.5)));
    const int rowTo = static_cast<int>(std::min<double>(clip.y + clip.h, std::ceil(bottom - 0.5)));
    if (rowFrom >= rowTo) return;

    Triangle t{};
    t.sampler = sampler;
    t.replace = replace;
    t.colour = corner[0]->color;
    t.flatColour = SameColour(corner[0]->color, corner[1]->color) && SameColour(corner[0]->color, corner[2]->color);
    if (sampler) {
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = corner[i]->tex_coord.x * sampler->width - 0.5;
            v[i] = corner[i]->tex_coord.y * sampler->height - 0.5;
        }
        t.u = PlaneThrough(x, y, u, area2);
        t.v = PlaneThrough(x, y, v, area2);
    }
    if (!t.flatColour) {
        double r[3], g[3], b[3], a[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = corner[i]->color.r;
            g[i] = corner[i]->color.g;
            b[i] = corner[i]->color.b;
            a[i] = corner[i]->color.a;
        }
        t.r = PlaneThrough(x, y, r, area2);
        t.g = PlaneThrough(x, y, g, area2);
        t.b = PlaneThrough(x, y, b, area2);
        t.a = PlaneThrough(x, y, a, area2);
    } else if (!replace && t.colour.a == 0) {
        return;
    }
    const SpanFn span = SpanFor(sampler != nullptr, t.flatColour, replace);

    // Each edge from its upper end to its lower one; horizontal edges bound no row.
    struct Edge {
        double x0, y0, y1, slope;
    } edges[3];
    int edgeCount = 0;
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        if (y[a] == y[b]) continue;
        if (y[a] > y[b]) std::swap(a, b);
        edges[edgeCount++] = {x[a], y[a], y[b], (x[b] - x[a]) / (y[b] - y[a])};
    }
    const int colMin = clip.x, colMax = clip.x + clip.w;
    for (int row = rowFrom; row < rowTo; ++row) {
        const double yc = row + 0.5;
        double xs[2];
        int found = 0;
        for (int e = 0; e < edgeCount && found < 2; ++e)
            if (edges[e].y0 <= yc && yc < edges[e].y1) xs[found++] = edges[e].x0 + (yc - edges[e].y0) * edges[e].slope;
        if (found < 2) continue;
        const double left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
        // Columns whose pixel centre lies in [left, right).
        const int from = static_cast<int>(std::max<double>(colMin, std::ceil(left - 0.5)));
        const int to = static_cast<int>(std::min<double>(colMax, std::ceil(right - 0.5)));
        if (from >= to) continue;
        span(target.pixels + static_cast<size_t>(row) * target.pitch, from, to, yc, t);
    }
}

SDL_Rect Within(const PixelBuffer& target, const SDL_Rect& r) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min<int64_t>(static_cast<int64_t>(r.x) + r.w, target.width);
    const int y1 = std::min<int64_t>(static_cast<int64_t>(r.y) + r.h, target.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void FillPixels(const PixelBuffer& target, const SDL_Rect& rect, SDL_Color color) {
    const SDL_Rect r = Within(target, rect);
    const uint32_t pixel = kOpaque | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
        std::fill(row + r.x, row + r.x + r.w, pixel);
    }
}

void DrawTriangles(const PixelBuffer& target, const SDL_Rect& clip, const Picture* picture,
                   const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                   bool replace) {
    const SDL_Rect within = Within(target, clip);
    if (within.w <= 0 || within.h <= 0 || !target.pixels) return;
    const bool textured = picture && picture->rgba && picture->width > 0 && picture->height > 0;
    const Sampler sampler = textured ? Sampler(*picture) : Sampler(Picture{nullptr, 1, 1});
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const SDL_Vertex* corner[3];
        bool inRange = true;
        for (int k = 0; k < 3; ++k) {
            const int index = indices[i + k];
            inRange = inRange && index >= 0 && index < vertexCount;
            corner[k] = inRange ? &vertices[index] : nullptr;
        }
        if (inRange) DrawTriangle(target, within, textured ? &sampler : nullptr, replace, corner);
    }
}

}  // namespace tp::render
