// The shared page on SDL's software renderer with a small page: a picture lies where its placement says,
// inside a gutter of its own edge pixels; room is made from what the last frame drew; a picture too large for
// the page keeps a texture of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "render/SdlDevice.h"
#include "render/TexturePages.h"

namespace tp::render {
namespace {

constexpr int kPage = 256;

// A picture of one colour with a darker first column and last row, so edges are told apart.
std::shared_ptr<const Texture> Picture(int w, int h, uint8_t shade) {
    Texture t;
    t.name = "picture";
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
            const bool edge = x == 0 || y == h - 1;
            p[0] = edge ? shade / 2 : shade;
            p[1] = static_cast<uint8_t>(x);
            p[2] = static_cast<uint8_t>(y);
            p[3] = 255;
        }
    return MakeTexture(std::move(t));
}

class TexturePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kPage + 8, kPage + 8, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        device = std::make_unique<SdlDevice>(sdl);
        pages = std::make_unique<TexturePages>(*device, kPage);
    }
    void TearDown() override {
        pages.reset();
        device.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // Copies `from` of the placement's texture to the target's corner and reads it back.
    std::vector<uint8_t> Read(const Placement& p, SDL_Rect from) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        // The SDL device's textures are SDL's own.
        SDL_Texture* texture = reinterpret_cast<SDL_Texture*>(p.texture);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, from.w, from.h};
        SDL_RenderCopy(sdl, texture, &from, &to);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_RenderFlush(sdl);
        std::vector<uint8_t> out(static_cast<size_t>(from.w) * from.h * 4);
        for (int y = 0; y < from.h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * from.w * 4,
                        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(from.w) * 4);
        return out;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlDevice> device;
    std::unique_ptr<TexturePages> pages;
};

TEST_F(TexturePagesTest, APictureLiesWhereItsPlacementSaysInsideAGutterOfItsEdges) {
    pages->BeginFrame(1);
    auto a = Picture(60, 40, 200), b = Picture(30, 50, 100);
    Placement pa = pages->Find(a), pb = pages->Find(b);
    ASSERT_NE(pa.texture, nullptr);
    EXPECT_EQ(pa.texture, pb.texture);  // one page
    EXPECT_EQ(pa.width, kPage);
    EXPECT_TRUE(pa.opaque);
    const int x0 = static_cast<int>(pa.x0), y0 = static_cast<int>(pa.y0);
    // Two pixels round it: the picture's own edge pixels.
    std::vector<uint8_t> got = Read(pa, {x0 - 2, y0 - 2, 64, 44});
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 64; ++x) {
            const int sx = std::clamp(x - 2, 0, 59), sy = std::clamp(y - 2, 0, 39);
            const uint8_t* want = a->rgba.data() + (static_cast<size_t>(sy) * 60 + sx) * 4;
            const uint8_t* have = got.data() + (static_cast<size_t>(y) * 64 + x) * 4;
            ASSERT_EQ(std::vector<uint8_t>(have, have + 4), std::vector<uint8_t>(want, want + 4))
                << "at " << x << ", " << y;
        }
    // The two do not overlap, gutters included.
    SDL_Rect ra{x0 - 2, y0 - 2, 64, 44};
    SDL_Rect rb{static_cast<int>(pb.x0) - 2, static_cast<int>(pb.y0) - 2, 34, 54};
    EXPECT_FALSE(SDL_HasIntersection(&ra, &rb));
}

TEST_F(TexturePagesTest, RoomIsMadeFromWhatTheLastFrameDrew) {
    // Four pictures fill the page; the next two do not fit until the four are no longer drawn.
    std::vector<std::shared_ptr<const Texture>> first, next;
    for (int i = 0; i < 4; ++i) first.push_back(Picture(120, 120, static_cast<uint8_t>(40 + i)));
    for (int i = 0; i < 2; ++i) next.push_back(Picture(120, 120, static_cast<uint8_t>(90 + i)));
    uint64_t frame = 1;
    pages->BeginFrame(frame);
    for (auto& t : first) EXPECT_NE(pages->Find(t).texture, nullptr);
    EXPECT_EQ(pages->looseCount(), 0u);
    Placement loose;
    for (int i = 0; i < 40; ++i) {
        pages->BeginFrame(++frame);
        for (auto& t : next) loose = pages->Find(t);
        if (i == 0) {
            EXPECT_EQ(pages->looseCount(), 2u);  // no room yet: textures of their own
        }
    }
    EXPECT_EQ(pages->repackCount(), 1u);
    EXPECT_EQ(pages->looseCount(), 0u);
    EXPECT_EQ(pages->pictureCount(), 2u);  // the four not drawn were dropped
    EXPECT_EQ(loose.width, kPage);         // on the page now
    std::vector<uint8_t> got =
        Read(loose, {static_cast<int>(loose.x0), static_cast<int>(loose.y0), 120, 120});
    EXPECT_EQ(got, next.back()->rgba);
}

TEST_F(TexturePagesTest, APictureTooLargeForThePageKeepsATextureOfItsOwn) {
    auto big = Picture(200, 200, 70);
    for (uint64_t frame = 1; frame < 40; ++frame) {
        pages->BeginFrame(frame);
        Placement p = pages->Find(big);
        ASSERT_NE(p.texture, nullptr);
        EXPECT_EQ(p.width, 200);
        EXPECT_EQ(p.x0, 0);
    }
    EXPECT_EQ(pages->repackCount(), 0u);  // packing again could not help it
    EXPECT_EQ(pages->Find(nullptr).texture, nullptr);
}

}  // namespace
}  // namespace tp::render
