// The own rasteriser's device: what it draws reaches a window without X (SDL's offscreen driver, through the
// window surface), whole or region by region, and comes back as the screenshot's RGBA; its own textures
// take what is uploaded into them, edge rows and all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/Texture.h"
#include "render/CpuDevice.h"

namespace tp::render {
namespace {

struct OffscreenWindow {
    OffscreenWindow() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("cpu", 0, 0, 16, 8, SDL_WINDOW_HIDDEN);
    }
    ~OffscreenWindow() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The window surface's pixel at (x, y) as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }
    SDL_Window* window = nullptr;
};

TEST(CpuDeviceTest, AFrameReachesAWindowWithoutXWholeOrByRegion) {
    OffscreenWindow w;
    if (!w.window) GTEST_SKIP() << "no offscreen video driver";
    CpuDevice device(w.window);
    int width = 0, height = 0;
    device.OutputSize(width, height);
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 8);
    device.Clear({10, 20, 30, 255});
    device.Present(nullptr, 0);
    EXPECT_EQ(w.At(0, 0), 0x0A141Eu);
    EXPECT_EQ(w.At(15, 7), 0x0A141Eu);
    // Drawn in two places, only one of them presented: the other stays as the window had it.
    const SDL_Rect left{0, 0, 4, 4}, right{12, 4, 4, 4};
    device.Fill(left, {200, 0, 0, 255});
    device.Fill(right, {0, 200, 0, 255});
    device.Present(&left, 1);
    EXPECT_EQ(w.At(1, 1), 0xC80000u);
    EXPECT_EQ(w.At(13, 5), 0x0A141Eu);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    ASSERT_TRUE(device.ReadPixels(rgba.data(), width * 4));
    const uint8_t* p = &rgba[(5 * width + 13) * 4];
    EXPECT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}), (std::vector<uint8_t>{0, 200, 0, 255}));
}

TEST(CpuDeviceTest, ItsOwnTexturesTakeWhatIsUploaded) {
    CpuDevice device(4, 4);
    DeviceTexture* texture = device.CreateTexture(3, 2);
    ASSERT_NE(texture, nullptr);
    const uint32_t rows[2][3] = {{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}, {0xFFFFFFFFu, 0xFF000000u, 0xFF808080u}};
    device.UpdateTexture(texture, {1, 0, 2, 2}, &rows[0][1], 3 * 4);  // the right two columns only
    device.UpdateTexture(texture, {-1, 5, 3, 3}, &rows[0][0], 3 * 4);  // outside: nothing
    // Drawn 1:1 over the target, replacing it: the uploaded texels land where they were put.
    const SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                             {{3, 0}, {255, 255, 255, 255}, {1, 0}},
                             {{3, 2}, {255, 255, 255, 255}, {1, 1}},
                             {{0, 2}, {255, 255, 255, 255}, {0, 1}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    device.Clear({1, 2, 3, 255});
    ASSERT_TRUE(device.DrawTriangles(texture, v, 4, quad, 6, true));
    const PixelBuffer& b = device.buffer();
    EXPECT_EQ(b.pixels[0] & 0xFFFFFFu, 0x000000u);  // never uploaded: clear black
    EXPECT_EQ(b.pixels[1] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(b.pixels[2] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(b.pixels[b.pitch + 2] & 0xFFFFFFu, 0x808080u);
    EXPECT_EQ(b.pixels[3] & 0xFFFFFFu, 0x010203u);  // outside the quad
    device.DestroyTexture(texture);
    device.DestroyTexture(nullptr);
}

TEST(CpuDeviceTest, ARegionUnderAKeptCoverShowsTheCoverDrawnNow) {
    // A cover drawn whole is kept; a region redrawn under the same cover copies it, under another cover (or
    // another picture, even at the kept one's address) draws that one.
    CpuDevice device(8, 8);
    auto picture = [](uint8_t red) {
        Texture t;
        t.width = t.height = 2;
        for (int i = 0; i < 4; ++i) t.rgba.insert(t.rgba.end(), {red, 0, 0, 255});
        return MakeTexture(std::move(t));
    };
    auto cover = [](Uint8 tint) {
        const SDL_Color c{tint, 255, 255, 255};
        return std::vector<SDL_Vertex>{{{0, 0}, c, {0, 0}}, {{8, 0}, c, {1, 0}}, {{8, 8}, c, {1, 1}}, {{0, 8}, c, {0, 1}}};
    };
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    const auto red = picture(200);
    DeviceTexture* a = device.CreatePicture(red);
    const auto whole = cover(255);
    device.DrawTriangles(a, whole.data(), 4, quad, 6, true);
    const SDL_Rect region{2, 2, 3, 3};
    device.Fill(region, {0, 0, 0, 255});
    device.SetClip(&region);
    device.DrawTriangles(a, whole.data(), 4, quad, 6, true);
    EXPECT_EQ(device.buffer().pixels[3 * 8 + 3] & 0xFFFFFFu, 0xC80000u);
    const auto tinted = cover(128);  // another cover: the same picture in another colour
    device.DrawTriangles(a, tinted.data(), 4, quad, 6, true);
    EXPECT_EQ(device.buffer().pixels[3 * 8 + 3] & 0xFFFFFFu, 0x640000u);
    device.DestroyTexture(a);
    const auto dark = picture(50);
    DeviceTexture* b = device.CreatePicture(dark);
    device.DrawTriangles(b, whole.data(), 4, quad, 6, true);
    EXPECT_EQ(device.buffer().pixels[3 * 8 + 3] & 0xFFFFFFu, 0x320000u);
    EXPECT_EQ(device.buffer().pixels[0] & 0xFFFFFFu, 0xC80000u);  // outside the region: as it was
    device.DestroyTexture(b);
}

}  // namespace
}  // namespace tp::render
