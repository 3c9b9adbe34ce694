// The game's own rasteriser's rules on small buffers: which pixels a triangle covers (an edge two triangles
// share draws once), the linear filtering and its clamped edges, blending, the upright rectangles' path
// giving the pixels of the two triangles it stands for, clipping, and triangles no one should draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/CpuRaster.h"

namespace tp::render {
namespace {

struct Buffer {
    Buffer(int w, int h, uint32_t fill = 0xFF000000u) : pixels(static_cast<size_t>(w) * h, fill), width(w), height(h) {}
    PixelBuffer view() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    std::vector<uint32_t> pixels;
    int width, height;
};

int Red(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}

const SDL_Color kWhite{255, 255, 255, 255};
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// A quad from (x0, y0) to (x1, y1) with the whole picture on it, corners clockwise from the top left.
std::vector<SDL_Vertex> Quad(float x0, float y0, float x1, float y1, SDL_Color colour = kWhite) {
    return {{{x0, y0}, colour, {0, 0}}, {{x1, y0}, colour, {1, 0}}, {{x1, y1}, colour, {1, 1}},
            {{x0, y1}, colour, {0, 1}}};
}

void Draw(Buffer& b, const std::vector<SDL_Vertex>& v, const int* indices, int count, const Picture* picture,
          bool replace = false, SDL_Rect clip = {0, 0, 1 << 20, 1 << 20}) {
    DrawTriangles(b.view(), clip, picture, v.data(), static_cast<int>(v.size()), indices, count, replace);
}

TEST(CpuRasterTest, PixelsWhoseCentresLieInsideAreDrawnOnceEach) {
    // Half see-through red over black: a pixel drawn twice would come out brighter than one drawn once.
    struct Case {
        float x0, y0, x1, y1;
        int columns, rows;  // pixel centres inside
    };
    const Case cases[] = {
        {0, 0, 4, 4, 4, 4},          // on pixel edges
        {0.5f, 0.5f, 3.5f, 3.5f, 3, 3},  // through centres: left and top in, right and bottom out
        {0.6f, 0.4f, 3.4f, 2.6f, 3, 2},
        {1.2f, 1.2f, 1.4f, 1.4f, 0, 0},  // between centres
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
        for (bool asTriangles : {false, true}) {
            Buffer b(6, 6);
            const auto v = Quad(c.x0, c.y0, c.x1, c.y1, {255, 0, 0, 128});
            if (asTriangles) {  // one triangle a call: never taken for a rectangle
                Draw(b, v, kQuad, 3, nullptr);
                Draw(b, v, kQuad + 3, 3, nullptr);
            } else {
                Draw(b, v, kQuad, 6, nullptr);
            }
            int drawn = 0;
            for (uint32_t p : b.pixels) {
                EXPECT_TRUE(Red(p) == 0 || Red(p) == 128) << Red(p);
                drawn += Red(p) == 128;
            }
            EXPECT_EQ(drawn, c.columns * c.rows) << (asTriangles ? "triangles" : "rectangle");
        }
    }
}

TEST(CpuRasterTest, ATriangleFanSharesItsEdgesWithoutGapsOrOverlaps) {
    // Six triangles round a centre off the pixel grid: every covered pixel drawn exactly once.
    std::vector<SDL_Vertex> v{{{7.3f, 6.8f}, {255, 0, 0, 128}, {0, 0}}};
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.0471976f + 0.2f;
        v.push_back({{7.3f + 6 * std::cos(a), 6.8f + 6 * std::sin(a)}, {255, 0, 0, 128}, {0, 0}});
    }
    std::vector<int> indices;
    for (int i = 0; i < 6; ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % 6});
    Buffer b(16, 16);
    Draw(b, v, indices.data(), static_cast<int>(indices.size()), nullptr);
    int drawn = 0;
    for (uint32_t p : b.pixels) {
        EXPECT_TRUE(Red(p) == 0 || Red(p) == 128) << Red(p);
        drawn += Red(p) == 128;
    }
    EXPECT_GT(drawn, 60);  // a hexagon of radius 6: about 94 pixels
    EXPECT_LT(drawn, 110);
}

TEST(CpuRasterTest, PicturesAreFilteredLinearlyAndClampedAtTheirEdges) {
    // A 2 x 1 picture, black then white, stretched over 8 pixels: the outer quarters keep the edge pixels,
    // between them the grey rises evenly through the middle.
    const uint8_t rgba[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    const Picture picture{rgba, 2, 1, false};
    for (bool asTriangles : {false, true}) {
        Buffer b(8, 1);
        const auto v = Quad(0, 0, 8, 1);
        if (asTriangles) {
            Draw(b, v, kQuad, 3, &picture);
            Draw(b, v, kQuad + 3, 3, &picture);
        } else {
            Draw(b, v, kQuad, 6, &picture);
        }
        const int expected[8] = {0, 0, 32, 96, 159, 223, 255, 255};
        for (int x = 0; x < 8; ++x) {
            EXPECT_NEAR(Red(b.at(x, 0)), expected[x], 1) << "x " << x << (asTriangles ? " triangles" : "");
            EXPECT_EQ(b.at(x, 0) & 0xFF, b.at(x, 0) >> 16 & 0xFF);  // grey
        }
    }
}

TEST(CpuRasterTest, ColoursBlendByAlphaOrReplace) {
    // Over a grey of 100: the picture's colour times the vertex colour, mixed by the product of alphas.
    struct Case {
        uint8_t texel[4];
        SDL_Color colour;
        bool replace;
        int red, green, blue;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, kWhite, false, 200, 100, 50},
        {{200, 100, 50, 0}, kWhite, false, 100, 100, 100},  // clear: untouched
        {{200, 100, 50, 255}, {255, 255, 255, 128}, false, 150, 100, 75},
        {{255, 255, 255, 255}, {0, 128, 255, 255}, false, 0, 128, 255},
        {{200, 100, 50, 64}, kWhite, true, 200, 100, 50},  // replaced whatever its alpha
    };
    for (const Case& c : cases) {
        for (bool white : {false, true}) {
            // A white picture is sampled by its alpha alone: the same colours.
            if (white && (c.texel[0] != 255 || c.texel[1] != 255 || c.texel[2] != 255)) continue;
            SCOPED_TRACE(testing::Message() << int(c.texel[0]) << "," << int(c.texel[3]) << " colour "
                                            << int(c.colour.a) << (c.replace ? " replace" : "") << (white ? " white" : ""));
            std::vector<uint8_t> rgba;
            for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), c.texel, c.texel + 4);
            const Picture picture{rgba.data(), 2, 2, white};
            Buffer b(3, 3, 0xFF646464u);
            Draw(b, Quad(0, 0, 3, 3, c.colour), kQuad, 6, &picture, c.replace);
            const uint32_t p = b.at(1, 1);
            EXPECT_NEAR(Red(p), c.red, 1);
            EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), c.green, 1);
            EXPECT_NEAR(static_cast<int>(p & 0xFF), c.blue, 1);
        }
    }
    EXPECT_TRUE(CoverageOnly(Picture{std::vector<uint8_t>{255, 255, 255, 0}.data(), 1, 1}));
    EXPECT_FALSE(CoverageOnly(Picture{std::vector<uint8_t>{255, 254, 255, 0}.data(), 1, 1}));
}

TEST(CpuRasterTest, TheWidestInstructionsGiveTheSamePixels) {
    // Rectangles of odd and even widths, scaled up and down, see-through, tinted and replacing, over one
    // another: AVX2 where the processor has it, and SSE2 alone, draw the same buffer.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 11; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 23), static_cast<uint8_t>(y * 19),
                                     static_cast<uint8_t>(x * y), static_cast<uint8_t>((x + y) % 3 ? 255 : x * 20)});
    const Picture picture{rgba.data(), 11, 13, false};
    auto drawAll = [&](bool wide) {
        AllowWideRaster(wide);
        Buffer b(40, 30, 0xFF204060u);
        Draw(b, Quad(0, 0, 40, 30), kQuad, 6, &picture, true);
        Draw(b, Quad(3.3f, 1.7f, 20.9f, 28.1f, {255, 255, 255, 200}), kQuad, 6, &picture);
        Draw(b, Quad(10.5f, 4, 37, 9.5f, {90, 200, 255, 255}), kQuad, 6, &picture);
        Draw(b, Quad(1, 20, 6, 22), kQuad, 6, &picture);  // smaller than the picture
        Draw(b, Quad(25, 12, 26, 29, {255, 0, 0, 128}), kQuad, 6, &picture);  // one column wide
        AllowWideRaster(true);
        return b.pixels;
    };
    EXPECT_EQ(drawAll(true), drawAll(false));
}

TEST(CpuRasterTest, NothingIsDrawnOutsideTheClipOrTheBuffer) {
    Buffer b(10, 10);
    Draw(b, Quad(-50, -50, 60, 60, {255, 0, 0, 255}), kQuad, 6, nullptr, false, {2, 3, 4, 5});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Red(b.at(x, y)), (x >= 2 && x < 6 && y >= 3 && y < 8) ? 255 : 0) << x << "," << y;
    FillPixels(b.view(), {-5, 8, 100, 100}, {0, 0, 9, 255});
    EXPECT_EQ(b.at(0, 9), 0xFF000009u);
    EXPECT_EQ(Red(b.at(3, 4)), 255);
}

TEST(CpuRasterTest, TrianglesNoOneShouldDrawAreSkipped) {
    // Not a number, infinite, far beyond any window, degenerate, indices out of range: nothing drawn,
    // nothing read or written outside.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const uint8_t rgba[4] = {255, 0, 0, 255};
    const Picture picture{rgba, 1, 1, false};
    const std::vector<std::vector<SDL_Vertex>> quads = {
        Quad(nan, 0, 4, 4), Quad(0, 0, inf, 4), Quad(-inf, -inf, inf, inf), Quad(2, 2, 2, 8),
    };
    for (const auto& v : quads) {
        Buffer b(8, 8);
        Draw(b, v, kQuad, 6, &picture);
        for (uint32_t p : b.pixels) EXPECT_EQ(p, 0xFF000000u);
    }
    Buffer b(8, 8);
    const int outOfRange[6] = {0, 1, 7, -1, 2, 3};
    Draw(b, Quad(0, 0, 8, 8), outOfRange, 6, &picture);
    const int tooFew[2] = {0, 1};
    Draw(b, Quad(0, 0, 8, 8), tooFew, 2, &picture);
    for (uint32_t p : b.pixels) EXPECT_EQ(p, 0xFF000000u);
    // Far away but finite: clipped, not looped over; steep gradients of colour and picture saturate.
    Draw(b, Quad(-1e30f, -1e30f, 1e30f, 1e30f), kQuad, 6, &picture);
    EXPECT_EQ(Red(b.at(4, 4)), 255);
    const std::vector<SDL_Vertex> steep = {{{-1e30f, -1e30f}, {255, 0, 0, 255}, {0, 0}},
                                           {{1e30f, -1e30f}, {0, 255, 0, 255}, {1e9f, 0}},
                                           {{0, 1e30f}, {0, 0, 255, 255}, {0, 1e9f}},
                                           {{3, 3}, {255, 0, 0, 255}, {0, 0}},
                                           {{3.01f, 3}, {0, 255, 0, 0}, {1e9f, -1e9f}},
                                           {{3, 6}, {0, 0, 255, 255}, {-1e9f, 1e9f}}};
    const int two[6] = {0, 1, 2, 3, 4, 5};
    Draw(b, steep, two, 6, &picture);
    Draw(b, steep, two, 6, nullptr);
}

}  // namespace
}  // namespace tp::render
