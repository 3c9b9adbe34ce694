// The upright rectangles of the game's own rasteriser: the pixels their two triangles would draw (centres in
// [left, right) x (top, bottom], CpuPixels.h), sampled alike, with each column's work done once.
#include <cmath>
#include <cstring>
#include <vector>

#include "render/CpuPixels.h"

namespace tp::render::pixels {

namespace {

// Where a column samples: the byte offset of its left texel in a row, and the right texel's weight (0 ..
// 256: the last column's pair is the picture's last two pixels, all of the weight on the right one).
struct Column {
    uint32_t offset;
    uint32_t fx;
#ifdef TP_RASTER_SSE2
    __m128i weights;  // 256 - fx in lanes 0 - 3, fx in 4 - 7
#endif
};

// The columns `from` .. `to` of the rectangle, sampled in a picture `width` (at least 2) pixels wide.
const std::vector<Column>& Columns(const UprightRect& r, int from, int to, int width) {
    thread_local std::vector<Column> columns;
    columns.resize(static_cast<size_t>(to - from));
    const double dudx = (r.u1 - r.u0) / (r.x1 - r.x0);
    const int64_t maxU = static_cast<int64_t>(width - 1) << 16;
    // 16.16 steps from the first column's centre: exact enough over any window's width.
    int64_t u = Fixed(r.u0 + (from + 0.5 - r.x0) * dudx);
    const int64_t du = Fixed(dudx);
    for (Column& c : columns) {
        const int64_t clamped = std::clamp<int64_t>(u, 0, maxU);
        u += du;
        int left = static_cast<int>(clamped >> 16);
        uint32_t fx = static_cast<uint32_t>(clamped >> 8) & 0xFF;
        if (left == width - 1) {
            left = width - 2;
            fx = 256;
        }
        c.offset = static_cast<uint32_t>(left) * 4;
        c.fx = fx;
#ifdef TP_RASTER_SSE2
        c.weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)),
                                       _mm_set1_epi16(static_cast<short>(fx)));
#endif
    }
    return columns;
}

// The two rows a pixel row samples and the lower one's weight (0 .. 255).
struct Rows {
    const uint8_t *top, *bottom;
    uint32_t fy;
};

Rows RowsAt(const Sampler& s, double v) {
    const int32_t fixed = std::clamp(Fixed(v), 0, s.maxV);
    const int y = fixed >> 16;
    const uint8_t* top = s.rgba + static_cast<size_t>(y) * s.rowBytes;
    return {top, top + (y < s.height - 1 ? s.rowBytes : 0), (static_cast<uint32_t>(fixed) >> 8) & 0xFF};
}

#ifdef TP_RASTER_SSE2
// A column's sample in lanes 0 - 3 (R, G, B, A) of the rows' pair.
inline __m128i SampleColumn(const Column& c, const Rows& rows, __m128i wTop, __m128i wBottom) {
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    __m128i column =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows.top + c.offset)), zero);
    if (rows.fy) {
        const __m128i bottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows.bottom + c.offset)), zero);
        column = _mm_add_epi16(_mm_mullo_epi16(column, wTop), _mm_mullo_epi16(bottom, wBottom));
        column = _mm_srli_epi16(_mm_add_epi16(column, round), 8);
    }
    const __m128i weighted = _mm_mullo_epi16(column, c.weights);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), round), 8);
}

// The four pixels a column samples are all clear.
inline bool Clear(const Column& c, const Rows& rows) {
    uint64_t top, bottom;
    std::memcpy(&top, rows.top + c.offset, 8);
    std::memcpy(&bottom, rows.bottom + c.offset, 8);
    return ((top | bottom) & 0xFF000000FF000000ull) == 0;
}

// Two samples (lanes R, G, B, A of each) times a colour, over two target pixels or in their place.
template <bool kReplace, bool kModulate>
inline void PutPair(uint32_t* dst, __m128i s, __m128i colour) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (kModulate) s = Div255x8(_mm_mullo_epi16(s, colour));
    s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    if constexpr (!kReplace) {
        const int a0 = _mm_extract_epi16(s, 3), a1 = _mm_extract_epi16(s, 7);
        if ((a0 | a1) == 0) return;
        if ((a0 & a1) != 255) {
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero);
            s = Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, alpha),
                                       _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha))));
        }
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_packus_epi16(s, zero), opaque));
}

template <bool kReplace, bool kModulate>
void PictureRow(uint32_t* out, const Column* columns, int count, const Rows& rows, __m128i colour) {
    const __m128i wTop = _mm_set1_epi16(static_cast<short>(256 - rows.fy));
    const __m128i wBottom = _mm_set1_epi16(static_cast<short>(rows.fy));
    const __m128i colours = _mm_unpacklo_epi64(colour, colour);
    int i = 0;
    for (; i + 1 < count; i += 2) {
        if constexpr (!kReplace) {
            // Clear where both pixels sample (most of a glyph's rectangle): nothing to blend.
            if (Clear(columns[i], rows) && Clear(columns[i + 1], rows)) continue;
        }
        PutPair<kReplace, kModulate>(out + i,
                                     _mm_unpacklo_epi64(SampleColumn(columns[i], rows, wTop, wBottom),
                                                        SampleColumn(columns[i + 1], rows, wTop, wBottom)),
                                     colours);
    }
    if (i < count) Put16<kReplace, kModulate>(out[i], SampleColumn(columns[i], rows, wTop, wBottom), colour);
}

#ifdef TP_RASTER_AVX2
// The same with AVX2, where the processor has it: a pair's two samples worked out side by side in one
// register's two halves, the pixels as the SSE2 row gives them.
// Two columns' pixel pairs of a row, one in each half.
__attribute__((target("avx2"))) inline __m256i PairOf(const uint8_t* row, const Column& a, const Column& b) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a.offset))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + b.offset)), 1);
}

template <bool kReplace, bool kModulate>
__attribute__((target("avx2"))) void PictureRowAvx2(uint32_t* out, const Column* columns, int count,
                                                    const Rows& rows, __m128i colour) {
    const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi16(128);
    const __m256i wTop = _mm256_set1_epi16(static_cast<short>(256 - rows.fy));
    const __m256i wBottom = _mm256_set1_epi16(static_cast<short>(rows.fy));
    const __m128i colours = _mm_unpacklo_epi64(colour, colour);
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const Column &a = columns[i], &b = columns[i + 1];
        if constexpr (!kReplace) {
            if (Clear(a, rows) && Clear(b, rows)) continue;
        }
        __m256i column = _mm256_unpacklo_epi8(PairOf(rows.top, a, b), zero);
        if (rows.fy) {
            const __m256i bottom = _mm256_unpacklo_epi8(PairOf(rows.bottom, a, b), zero);
            column = _mm256_add_epi16(_mm256_mullo_epi16(column, wTop), _mm256_mullo_epi16(bottom, wBottom));
            column = _mm256_srli_epi16(_mm256_add_epi16(column, round), 8);
        }
        const __m256i weights = _mm256_inserti128_si256(_mm256_castsi128_si256(a.weights), b.weights, 1);
        const __m256i weighted = _mm256_mullo_epi16(column, weights);
        const __m256i sample =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(weighted, _mm256_srli_si256(weighted, 8)), round), 8);
        // Each half's first four lanes: the two samples, side by side.
        PutPair<kReplace, kModulate>(out + i, _mm256_castsi256_si128(_mm256_permute4x64_epi64(sample, 0b1000)),
                                     colours);
    }
    if (i < count) {
        const __m128i wT = _mm_set1_epi16(static_cast<short>(256 - rows.fy)), wB = _mm_set1_epi16(static_cast<short>(rows.fy));
        Put16<kReplace, kModulate>(out[i], SampleColumn(columns[i], rows, wT, wB), colour);
    }
}
#endif

using PictureRowFn = void (*)(uint32_t*, const Column*, int, const Rows&, __m128i);

PictureRowFn PictureRowFor(bool replace, bool modulate) {
    static constexpr PictureRowFn kRows[4] = {PictureRow<false, false>, PictureRow<false, true>,
                                              PictureRow<true, false>, PictureRow<true, true>};
#ifdef TP_RASTER_AVX2
    static constexpr PictureRowFn kWideRows[4] = {PictureRowAvx2<false, false>, PictureRowAvx2<false, true>,
                                                  PictureRowAvx2<true, false>, PictureRowAvx2<true, true>};
    if (WideRasterAllowed()) return kWideRows[(replace ? 2 : 0) + (modulate ? 1 : 0)];
#endif
    return kRows[(replace ? 2 : 0) + (modulate ? 1 : 0)];
}
#endif

template <bool kReplace>
void CoverageRow(uint32_t* out, const Column* columns, int count, const Rows& rows, uint32_t rgb, uint32_t ca) {
    const uint32_t fy = rows.fy, gy = 256 - fy;
    for (int i = 0; i < count; ++i) {
        const Column& c = columns[i];
        // Most of a glyph's rectangle is clear: the alphas of both pairs at once, skipped when all none.
        uint64_t top2, bottom2;
        std::memcpy(&top2, rows.top + c.offset, 8);
        std::memcpy(&bottom2, rows.bottom + c.offset, 8);
        if (!kReplace && ((top2 | bottom2) & 0xFF000000FF000000ull) == 0) continue;
        const uint8_t* t = rows.top + c.offset + 3;
        const uint8_t* b = rows.bottom + c.offset + 3;
        const uint32_t gx = 256 - c.fx;
        const uint32_t a = ((t[0] * gx + t[4] * c.fx) * gy + (b[0] * gx + b[4] * c.fx) * fy + 32768) >> 16;
        const uint32_t alpha = Div255(a * ca);
        if (kReplace || alpha) Put<kReplace>(out[i], rgb | (alpha << 24));
    }
}

}  // namespace

bool DrawUprightRect(const PixelBuffer& target, const SDL_Rect& clip, const Sampler* sampler, bool coverageOnly,
                     bool replace, const UprightRect& r) {
    const int from = std::max(clip.x, FirstColumnFrom(r.x0)), to = std::min(clip.x + clip.w, FirstColumnFrom(r.x1));
    const int rowFrom = std::max(clip.y, FirstRowBelow(r.y0)), rowTo = std::min(clip.y + clip.h, FirstRowBelow(r.y1));
    if (from >= to || rowFrom >= rowTo) return true;
    const SDL_Color c = r.colour;
    const uint32_t rgb = c.r | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16);
    auto rowOf = [&](int y) { return target.pixels + static_cast<size_t>(y) * target.pitch; };
    if (!sampler) {
        if (!replace && c.a == 0) return true;
        const uint32_t s = rgb | (uint32_t{c.a} << 24);
        for (int y = rowFrom; y < rowTo; ++y) {
            uint32_t* row = rowOf(y);
            for (int x = from; x < to; ++x) replace ? Put<true>(row[x], s) : Put<false>(row[x], s);
        }
        return true;
    }
    if (sampler->width < 2) return false;
#ifndef TP_RASTER_SSE2
    if (!coverageOnly) return false;
#endif
    if (!replace && c.a == 0) return true;
    const Column* columns = Columns(r, from, to, sampler->width).data();
    const int count = to - from;
    const double dvdy = (r.v1 - r.v0) / (r.y1 - r.y0);
#ifdef TP_RASTER_SSE2
    const PictureRowFn pictureRow =
        PictureRowFor(replace, !(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255));
#endif
    for (int y = rowFrom; y < rowTo; ++y) {
        const Rows rows = RowsAt(*sampler, r.v0 + (y + 0.5 - r.y0) * dvdy);
        uint32_t* out = rowOf(y) + from;
#ifdef TP_RASTER_SSE2
        // A white picture goes through the colour path too: in SSE2 it is faster than the alpha alone in
        // plain code (bench/CpuRasterBench.cpp, WhiteGlyphs).
        const __m128i colour = _mm_setr_epi16(static_cast<short>(c.r), static_cast<short>(c.g),
                                              static_cast<short>(c.b), static_cast<short>(c.a), 0, 0, 0, 0);
        pictureRow(out, columns, count, rows, colour);
#else
        replace ? CoverageRow<true>(out, columns, count, rows, rgb, c.a)
                : CoverageRow<false>(out, columns, count, rows, rgb, c.a);
#endif
    }
    return true;
}

}  // namespace tp::render::pixels
