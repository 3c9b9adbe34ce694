// The pixel arithmetic of the game's own rasteriser (CpuRaster.h), shared by its triangles and its
// upright rectangles: 8-bit channels, divisions by 255 rounded, pictures sampled linearly, colours blended.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// TILEPATH_RASTER_PLAIN builds the plain code of processors without SSE2 here too, to test it.
#if defined(__SSE2__) && !defined(TILEPATH_RASTER_PLAIN)
#include <emmintrin.h>
#define TP_RASTER_SSE2 1
#endif
// AVX2 where the processor has it, chosen at run time (the build targets plain x86-64).
#if defined(TP_RASTER_SSE2) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TP_RASTER_AVX2 1
#endif

#include "render/CpuRaster.h"

namespace tp::render::pixels {

// Whether the rasteriser may use AVX2: the processor has it and no test said otherwise (CpuRaster.h).
bool WideRasterAllowed();

// 16.16 fixed point, saturated.
inline int32_t Fixed(double v) {
    return static_cast<int32_t>(std::clamp(std::floor(v * 65536.0 + 0.5), -2147483648.0, 2147483647.0));
}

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

    // The alpha alone, 0 .. 255.
    uint32_t Alpha(int64_t wideU, int64_t wideV) const {
        const int32_t u = static_cast<int32_t>(std::clamp<int64_t>(wideU, 0, maxU));
        const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(wideV, 0, maxV));
        const int x0 = u >> 16, y0 = v >> 16;
        const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF, fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
        const int dx = (x0 < width - 1) ? 4 : 0;
        const uint8_t* row0 = rgba + static_cast<size_t>(y0) * rowBytes + static_cast<size_t>(x0) * 4 + 3;
        const uint8_t* row1 = row0 + (y0 < height - 1 ? rowBytes : 0);
        const uint32_t top = row0[0] * (256 - fx) + row0[dx] * fx;
        const uint32_t bottom = row1[0] * (256 - fx) + row1[dx] * fx;
        return (top * (256 - fy) + bottom * fy + 32768) >> 16;
    }

    uint32_t operator()(int64_t wideU, int64_t wideV) const {
        const int32_t u = static_cast<int32_t>(std::clamp<int64_t>(wideU, 0, maxU));
        const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(wideV, 0, maxV));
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

#ifdef TP_RASTER_SSE2
// The same in SSE2, each channel in a 16-bit lane: lanes 0 - 3 of the result are the sample's R, G, B, A.
inline __m128i Sample16(const Sampler& s, int64_t wideU, int64_t wideV) {
    const __m128i zero = _mm_setzero_si128();
    const int32_t u = static_cast<int32_t>(std::clamp<int64_t>(wideU, 0, s.maxU));
    const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(wideV, 0, s.maxV));
    const int x0 = u >> 16, y0 = v >> 16;
    const int fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
    const uint8_t* row0 = s.rgba + static_cast<size_t>(y0) * s.rowBytes + static_cast<size_t>(x0) * 4;
    const uint8_t* row1 = row0 + (y0 < s.height - 1 ? s.rowBytes : 0);
    __m128i top, bottom;
    if (x0 < s.width - 1) {
        top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0));
        bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1));
    } else {
        top = _mm_cvtsi32_si128(static_cast<int>(Texel(row0)));
        bottom = _mm_cvtsi32_si128(static_cast<int>(Texel(row1)));
        top = _mm_unpacklo_epi32(top, top);
        bottom = _mm_unpacklo_epi32(bottom, bottom);
    }
    top = _mm_unpacklo_epi8(top, zero);  // left texel in lanes 0 - 3, right in 4 - 7
    bottom = _mm_unpacklo_epi8(bottom, zero);
    const __m128i round = _mm_set1_epi16(128);
    __m128i column = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                   _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy))));
    column = _mm_srli_epi16(_mm_add_epi16(column, round), 8);
    const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)),
                                          _mm_set1_epi16(static_cast<short>(fx)));
    const __m128i weighted = _mm_mullo_epi16(column, wx);
    const __m128i sum = _mm_add_epi16(weighted, _mm_srli_si128(weighted, 8));
    return _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
}

// x / 255 rounded in each 16-bit lane (x at most 255 * 255).
inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// A sample (lanes R, G, B, A) times a colour (lanes 0 .. 255), over a target pixel or in its place.
template <bool kReplace, bool kModulate>
inline void Put16(uint32_t& dst, __m128i s, __m128i colour) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (kModulate) s = Div255x8(_mm_mullo_epi16(s, colour));
    s = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2));  // B, G, R, A: the target's order
    if constexpr (kReplace) {
        dst = kOpaque | static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, zero)));
    } else {
        const int a = _mm_extract_epi16(s, 3);
        if (a == 0) return;
        if (a == 255) {
            dst = kOpaque | static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, zero)));
            return;
        }
        const __m128i alpha = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)), zero);
        const __m128i out = Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, alpha),
                                                   _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha))));
        dst = kOpaque | static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
    }
}
#endif

// A pixel is drawn where its centre lies inside a shape; a centre on an edge goes to the shape to the right
// of the edge, and above it (a GPU's rule in its own coordinates, y up): columns with their centre in
// [left, right), rows with theirs in (top, bottom] in ours, y down. The first column from `left` and the
// first row past `top` on or after an edge:
inline int FirstColumnFrom(double left) {
    return static_cast<int>(std::clamp(std::ceil(left - 0.5), -1e9, 1e9));
}
inline int FirstRowBelow(double top) {
    return static_cast<int>(std::clamp(std::floor(top - 0.5) + 1, -1e9, 1e9));
}

// Two triangles that make an upright rectangle whose picture is upright in it too (most of what is drawn:
// sprites, nine-slices, glyphs): each row samples the same columns, so the columns' sample positions and
// weights are worked out once for the rectangle.
struct UprightRect {
    double x0, y0, x1, y1;  // pixels, y down: its left, top, right and bottom edges
    double u0, u1;          // the picture's x at the left and right edges, in its pixels less half a pixel
    double v0, v1;          // its y at the top and bottom edges
    SDL_Color colour;
};

// Draws `rect` (textured by `sampler` when not null) inside `clip`; false when it cannot, and the two
// triangles are drawn as triangles instead.
bool DrawUprightRect(const PixelBuffer& target, const SDL_Rect& clip, const Sampler* sampler, bool coverageOnly,
                     bool replace, const UprightRect& rect);

}  // namespace tp::render::pixels
