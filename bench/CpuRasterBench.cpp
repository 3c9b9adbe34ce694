// The game's own rasteriser (app/frontend/render/CpuRaster.h) on the shapes a frame is made of: a picture
// scaled over a window-sized region (the background, replacing what is there), a half see-through picture
// blended over it (a button, a tile), a tinted one, and untextured fills. Counters: pixels a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/CpuRaster.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Fixture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
    tp::render::PixelBuffer target{pixels.data(), kWidth, kHeight, kWidth};
    std::vector<uint8_t> rgba;
    tp::render::Picture picture;

    // A picture of `w` x `h` whose alpha is opaque or, where `seeThrough`, runs from clear to opaque.
    Fixture(int w, int h, bool seeThrough) : rgba(static_cast<size_t>(w) * h * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(x * 7);
                p[1] = static_cast<uint8_t>(y * 5);
                p[2] = static_cast<uint8_t>(x + y);
                p[3] = seeThrough ? static_cast<uint8_t>((x * 255) / (w - 1)) : 255;
            }
        picture = {rgba.data(), w, h};
    }
};

// A quad over (x0, y0) - (x1, y1) showing the whole picture.
void Quad(SDL_Vertex v[4], float x0, float y0, float x1, float y1, SDL_Color colour) {
    v[0] = {{x0, y0}, colour, {0, 0}};
    v[1] = {{x1, y0}, colour, {1, 0}};
    v[2] = {{x1, y1}, colour, {1, 1}};
    v[3] = {{x0, y1}, colour, {0, 1}};
}

constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

void Run(benchmark::State& state, Fixture& f, const SDL_Vertex* v, bool textured, bool replace) {
    const SDL_Rect all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        tp::render::DrawTriangles(f.target, all, textured ? &f.picture : nullptr, v, 4, kQuad, 6, replace);
        benchmark::DoNotOptimize(f.pixels.data());
    }
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}

void BM_CpuRasterOpaqueScaledReplace(benchmark::State& state) {
    Fixture f(384, 683, false);
    SDL_Vertex v[4];
    Quad(v, 0, 0, kWidth, kHeight, {255, 255, 255, 255});
    Run(state, f, v, true, true);
}
BENCHMARK(BM_CpuRasterOpaqueScaledReplace);

void BM_CpuRasterSeeThroughScaledBlend(benchmark::State& state) {
    Fixture f(384, 683, true);
    SDL_Vertex v[4];
    Quad(v, 0, 0, kWidth, kHeight, {255, 255, 255, 255});
    Run(state, f, v, true, false);
}
BENCHMARK(BM_CpuRasterSeeThroughScaledBlend);

void BM_CpuRasterTintedBlend(benchmark::State& state) {
    Fixture f(384, 683, true);
    SDL_Vertex v[4];
    Quad(v, 0, 0, kWidth, kHeight, {200, 120, 40, 180});
    Run(state, f, v, true, false);
}
BENCHMARK(BM_CpuRasterTintedBlend);

// Glyph-like: a white picture, its alpha clear in half of it and rising in the other, tinted; sampled by its
// alpha alone (`coverage`) or as any picture.
void WhiteGlyphs(benchmark::State& state, bool coverage) {
    Fixture f(384, 683, true);
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        f.rgba[i] = f.rgba[i + 1] = f.rgba[i + 2] = 255;
        if ((i / 4) % 384 < 192) f.rgba[i + 3] = 0;
    }
    f.picture.coverageOnly = coverage;
    SDL_Vertex v[4];
    Quad(v, 0, 0, kWidth, kHeight, {40, 30, 20, 255});
    Run(state, f, v, true, false);
}
BENCHMARK_CAPTURE(WhiteGlyphs, by_alpha, true);
BENCHMARK_CAPTURE(WhiteGlyphs, as_colour, false);

void BM_CpuRasterUntexturedBlend(benchmark::State& state) {
    Fixture f(1, 1, false);
    SDL_Vertex v[4];
    Quad(v, 0, 0, kWidth, kHeight, {20, 40, 60, 128});
    Run(state, f, v, false, false);
}
BENCHMARK(BM_CpuRasterUntexturedBlend);

}  // namespace
