/*
 * Draws indexed triangles into a 32-bit pixel buffer on the CPU and fills rectangles with a plain
 * colour. The clip is cut to the buffer once per call, and the inner loops rely on that instead of
 * checking bounds. Two successive triangles that form an upright rectangle in one colour are
 * offered to the rectangle path first. Other triangles become planes for texture coordinates and
 * colours, their edges are crossed with each pixel row's centre line, and a span function chosen
 * once per triangle draws the columns between the crossings.
 */
#include "render/CpuRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/CpuPixels.h"

namespace tp::render {

namespace {

using namespace pixels;

// What varies across a triangle, as planes: value = at0 + dx * x + dy * y (pixels).
struct Plane {
    double at0 = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return at0 + dx * x + dy * y; }
};

// Solves for the plane that takes the three values at the three corners. area2 must not be zero;
// its sign cancels, so either winding gives the same plane. Corners (0,0), (4,0), (0,2) with
// values 10, 30, 20 have area2 = 8, so dx = 20 * 2 / 8 = 5, dy = 10 * 4 / 8 = 5 and at0 = 10.
Plane PlaneThrough(const double x[3], const double y[3], const double value[3], double area2) {
    Plane p;
    p.dx = ((value[1] - value[0]) * (y[2] - y[0]) - (value[2] - value[0]) * (y[1] - y[0])) / area2;
    p.dy = ((value[2] - value[0]) * (x[1] - x[0]) - (value[1] - value[0]) * (x[2] - x[0])) / area2;
    p.at0 = value[0] - p.dx * x[0] - p.dy * y[0];
    return p;
}

// The u and v planes are filled only with a sampler and the colour planes only when flatColour is
// false, so the span function must be picked from the same two conditions.
struct Triangle {
    const Sampler* sampler;
    bool coverageOnly;  // the picture is white: its alpha alone is sampled
    bool flatColour;  // the three corners share one colour
    SDL_Color colour;
    Plane u, v, r, g, b, a;  // u, v in the picture's pixels less half a pixel; colours 0 .. 255
};

// One row of pixels from x0 to x1 (exclusive) at the pixel centres' height yc.
template <bool kTextured, bool kFlat, bool kReplace>
void RowSpan(uint32_t* row, int x0, int x1, double yc, const Triangle& t) {
    // The planes are evaluated once, at the first pixel's centre, and then stepped by dx along the
    // row. The three switches are template arguments, so the loops do not test them per pixel.
    const double xc = x0 + 0.5;
    // 64 bits: a steep gradient's steps, saturated to 32, must not wrap over a row.
    int64_t u = 0, v = 0, du = 0, dv = 0;
    if constexpr (kTextured) {
        u = Fixed(t.u.At(xc, yc));
        v = Fixed(t.v.At(xc, yc));
        du = Fixed(t.u.dx);
        dv = Fixed(t.v.dx);
    }
    if constexpr (kFlat) {
        const uint32_t cr = t.colour.r, cg = t.colour.g, cb = t.colour.b, ca = t.colour.a;
        if constexpr (kTextured) {
            if (t.coverageOnly) {
                // White pixels times the colour: the colour, by the sample's alpha.
                const uint32_t rgb = cr | (cg << 8) | (cb << 16);
                for (int x = x0; x < x1; ++x, u += du, v += dv) {
                    const uint32_t a = Div255(t.sampler->Alpha(u, v) * ca);
                    // A zero alpha changes nothing when blending, but when replacing it still has
                    // to overwrite what was there.
                    if (kReplace || a) Put<kReplace>(row[x], rgb | (a << 24));
                }
                return;
            }
            // A white vertex colour leaves red, green and blue as sampled, so the multiplication
            // can be dropped or limited to alpha.
            const bool white = cr == 255 && cg == 255 && cb == 255;
#ifdef TP_RASTER_SSE2
            const __m128i colour = _mm_setr_epi16(static_cast<short>(cr), static_cast<short>(cg),
                                                  static_cast<short>(cb), static_cast<short>(ca), 0, 0, 0, 0);
            if (white && ca == 255) {
                for (int x = x0; x < x1; ++x, u += du, v += dv)
                    Put16<kReplace, false>(row[x], Sample16(*t.sampler, u, v), colour);
            } else {
                for (int x = x0; x < x1; ++x, u += du, v += dv)
                    Put16<kReplace, true>(row[x], Sample16(*t.sampler, u, v), colour);
            }
            return;
#endif
            for (int x = x0; x < x1; ++x, u += du, v += dv) {
                uint32_t s = (*t.sampler)(u, v);
                if (white) {
                    // Only the top byte, the alpha, is scaled: a sample alpha of 128 under a
                    // vertex alpha of 128 gives 16384 / 255, about 64.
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
        int64_t c[4] = {Fixed(t.r.At(xc, yc)), Fixed(t.g.At(xc, yc)), Fixed(t.b.At(xc, yc)),
                        Fixed(t.a.At(xc, yc))};
        const int64_t dc[4] = {Fixed(t.r.dx), Fixed(t.g.dx), Fixed(t.b.dx), Fixed(t.a.dx)};
        for (int x = x0; x < x1; ++x) {
            uint32_t ch[4];
            for (int i = 0; i < 4; ++i) {
                // Adding 0x8000 rounds to the nearest whole: 127.5 is 0x7F8000 and becomes 128.
                // The clamp catches what the rounded steps add up to beyond 0 .. 255 near a
                // triangle's edge, which would otherwise spill into the neighbouring channel when
                // packed.
                ch[i] = static_cast<uint32_t>(std::clamp<int64_t>((c[i] + 0x8000) >> 16, 0, 255));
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

using RowSpanFn = void (*)(uint32_t*, int, int, double, const Triangle&);

RowSpanFn RowSpanFor(bool textured, bool flat, bool replace) {
    // The order must match the index below: textured counts 4, flat 2, replace 1. Textured, flat
    // and blended is 6, RowSpan<true, true, false>.
    static constexpr RowSpanFn kSpans[8] = {
        RowSpan<false, false, false>, RowSpan<false, false, true>, RowSpan<false, true, false>, RowSpan<false, true, true>,
        RowSpan<true, false, false>,  RowSpan<true, false, true>,  RowSpan<true, true, false>,  RowSpan<true, true, true>,
    };
    return kSpans[(textured ? 4 : 0) + (flat ? 2 : 0) + (replace ? 1 : 0)];
}

bool SameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void DrawTriangle(const PixelBuffer& target, const SDL_Rect& clip, const Sampler* sampler, bool coverageOnly,
                  bool replace, const SDL_Vertex* corner[3]) {
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = corner[i]->position.x;
        y[i] = corner[i]->position.y;
        // Checked first, since the bounds and column numbers below cannot be worked out from
        // infinities or NaN.
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
    }
    // Twice the signed area. Both signs are drawn, so winding does not matter; only zero is turned
    // away, as the planes divide by it.
    const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area2 == 0) return;
    const double top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
    const double leftmost = std::min({x[0], x[1], x[2]}), rightmost = std::max({x[0], x[1], x[2]});
    if (rightmost < clip.x || leftmost > clip.x + clip.w) return;
    const int rowFrom = std::max(clip.y, FirstRowBelow(top)), rowTo = std::min(clip.y + clip.h, FirstRowBelow(bottom));
    if (rowFrom >= rowTo) return;

    Triangle t{};
    t.sampler = sampler;
    t.coverageOnly = coverageOnly;
    t.colour = corner[0]->color;
    // Exact equality lets the span use one colour and skip four planes.
    t.flatColour = SameColour(corner[0]->color, corner[1]->color) && SameColour(corner[0]->color, corner[2]->color);
    if (sampler) {
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            // Texel centres lie at half pixels, so the shift makes whole numbers fall on them: in
            // a picture 4 wide, 0.375 gives 1.5 - 0.5 = 1, exactly texel 1.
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
        // Blending a fully transparent colour leaves the target as it is; replacing does not, so
        // it goes on.
        return;
    }
    const RowSpanFn span = RowSpanFor(sampler != nullptr, t.flatColour, replace);

    // Each edge from its upper end to its lower one; horizontal edges bound no row.
    struct Edge {
        double x0, y0, y1, slope;
    } edges[3];
    int edgeCount = 0;
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        // Also keeps the slope from dividing by zero.
        if (y[a] == y[b]) continue;
        // Two triangles that share an edge run it the same way and so compute the same crossing,
        // leaving neither a gap nor a doubled pixel.
        if (y[a] > y[b]) std::swap(a, b);
        edges[edgeCount++] = {x[a], y[a], y[b], (x[b] - x[a]) / (y[b] - y[a])};
    }
    const int colMin = clip.x, colMax = clip.x + clip.w;
    for (int row = rowFrom; row < rowTo; ++row) {
        const double yc = row + 0.5;
        double xs[2];
        int found = 0;
        // An edge owns the centres after its upper end up to and including its lower one, so a
        // corner lying exactly on a centre line is counted for one of the two edges meeting there
        // from above and below. An edge from y 1.5 to 3.5 crosses rows 2 and 3, not row 1.
        for (int e = 0; e < edgeCount && found < 2; ++e)
            if (edges[e].y0 < yc && yc <= edges[e].y1) xs[found++] = edges[e].x0 + (yc - edges[e].y0) * edges[e].slope;
        if (found < 2) continue;
        const double left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
        // Both ends use the same rounding, so the column where one span stops is where its
        // neighbour across the edge starts.
        const int from = std::max(colMin, FirstColumnFrom(left)), to = std::min(colMax, FirstColumnFrom(right));
        if (from >= to) continue;
        span(target.pixels + static_cast<size_t>(row) * target.pitch, from, to, yc, t);
    }
}

// Two triangles that together make an upright rectangle (two corners each on its diagonal, the other two
// one each), in one colour, with the picture's x following the screen's x alone and its y the screen's y.
bool AsUprightRect(const SDL_Vertex* const first[3], const SDL_Vertex* const second[3], const Sampler* sampler,
                   UprightRect& rect) {
    const SDL_Vertex* all[6] = {first[0], first[1], first[2], second[0], second[1], second[2]};
    float x0 = all[0]->position.x, x1 = x0, y0 = all[0]->position.y, y1 = y0;
    for (const SDL_Vertex* v : all) {
        x0 = std::min(x0, v->position.x);
        x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y);
        y1 = std::max(y1, v->position.y);
    }
    // Written as !(x0 < x1) so that a NaN fails too. A NaN in a later corner can slip past min and
    // max, but it equals no side and is refused in the loop.
    if (!(x0 < x1) || !(y0 < y1) || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) ||
        !std::isfinite(y1))
        return false;
    // Each corner numbered by its sides: 1 for the right, 2 for the bottom.
    int cornersOfFirst = 0, cornersOfSecond = 0;
    float u[4] = {}, v[4] = {};
    bool seen[4] = {};
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& p = *all[k];
        const bool right = p.position.x == x1, bottom = p.position.y == y1;
        if ((!right && p.position.x != x0) || (!bottom && p.position.y != y0)) return false;
        if (!SameColour(p.color, all[0]->color)) return false;
        const int corner = (right ? 1 : 0) | (bottom ? 2 : 0);
        // A corner both triangles use must carry the same texture coordinates, or the two would
        // not sample as one rectangle.
        if (seen[corner] && (u[corner] != p.tex_coord.x || v[corner] != p.tex_coord.y)) return false;
        seen[corner] = true;
        u[corner] = p.tex_coord.x;
        v[corner] = p.tex_coord.y;
        (k < 3 ? cornersOfFirst : cornersOfSecond) |= 1 << corner;
    }
    // Three corners each, sharing a diagonal: 0 and 3, or 1 and 2.
    const int shared = cornersOfFirst & cornersOfSecond;
    // Corners 0, 1, 3 (0b1011) and 0, 2, 3 (0b1101) share 0b1001, a diagonal. The same triangle
    // given twice shares three corners and fails, as it has to be blended twice.
    if (__builtin_popcount(static_cast<unsigned>(cornersOfFirst)) != 3 ||
        __builtin_popcount(static_cast<unsigned>(cornersOfSecond)) != 3 || (shared != 0b1001 && shared != 0b0110))
        return false;
    rect = {x0, y0, x1, y1, 0, 0, 0, 0, all[0]->color};
    if (sampler) {
        // u must agree down each side and v along the top and bottom, which refuses turned or
        // skewed pictures; mirrored ones pass.
        if (u[0] != u[2] || u[1] != u[3] || v[0] != v[1] || v[2] != v[3]) return false;
        rect.u0 = u[0] * sampler->width - 0.5;
        rect.u1 = u[1] * sampler->width - 0.5;
        rect.v0 = v[0] * sampler->height - 0.5;
        rect.v1 = v[2] * sampler->height - 0.5;
    }
    return true;
}

// Cuts a rectangle to the buffer. With x = -5 and w = 10 it becomes x = 0, w = 5; one wholly
// outside gets a width or height of zero, never a negative one. The sums are 64-bit so that a
// large x plus w does not overflow.
SDL_Rect Within(const PixelBuffer& target, const SDL_Rect& r) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min<int64_t>(static_cast<int64_t>(r.x) + r.w, target.width);
    const int y1 = std::min<int64_t>(static_cast<int64_t>(r.y) + r.h, target.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

namespace {
bool gWideAllowed = true;
}

void AllowWideRaster(bool allowed) {
    gWideAllowed = allowed;
}

bool pixels::WideRasterAllowed() {
#ifdef TP_RASTER_AVX2
    // The processor is asked once; the switch is read on every call, so changing it takes effect
    // from the next rectangle.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return gWideAllowed && hasAvx2;
#else
    return false;
#endif
}

bool CoverageOnly(const Picture& picture) {
    const size_t n = static_cast<size_t>(std::max(picture.width, 0)) * std::max(picture.height, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = picture.rgba + i * 4;
        // The AND of three bytes is 255 only when each of them is.
        if ((p[0] & p[1] & p[2]) != 255) return false;
    }
    return picture.rgba != nullptr;
}

void FillPixels(const PixelBuffer& target, const SDL_Rect& rect, SDL_Color color) {
    const SDL_Rect r = Within(target, rect);
    // Red goes in the high colour byte here, unlike the samples above, which hold it in the
    // lowest. The colour's own alpha is not used.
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
    // An untextured call still needs a Sampler object, so a 1 by 1 placeholder is built; s stays
    // null and nothing reads it.
    const Sampler sampler = textured ? Sampler(*picture) : Sampler(Picture{nullptr, 1, 1});
    const Sampler* s = textured ? &sampler : nullptr;
    const bool coverageOnly = textured && picture->coverageOnly;
    auto cornersOf = [&](int first, const SDL_Vertex* corner[3]) {
        for (int k = 0; k < 3; ++k) {
            const int index = indices[first + k];
            if (index < 0 || index >= vertexCount) return false;
            corner[k] = &vertices[index];
        }
        return true;
    };
    // Indices left over after the last full three are ignored.
    for (int i = 0; i + 2 < indexCount;) {
        const SDL_Vertex* first[3];
        const SDL_Vertex* second[3];
        UprightRect rect;
        // DrawUprightRect returns false only before it has written a pixel, so falling back to the
        // single triangles draws nothing twice.
        if (i + 5 < indexCount && cornersOf(i, first) && cornersOf(i + 3, second) &&
            AsUprightRect(first, second, s, rect) && DrawUprightRect(target, within, s, coverageOnly, replace, rect)) {
            i += 6;
            continue;
        }
        if (cornersOf(i, first)) DrawTriangle(target, within, s, coverageOnly, replace, first);
        // Moves on by one triangle only, so the second of a refused pair can still form a
        // rectangle with the one after it.
        i += 3;
    }
}

}  // namespace tp::render
