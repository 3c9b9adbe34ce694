// The game's own rasteriser draws the game's screens as Mesa's llvmpipe draws them through SDL's OpenGL
// renderer (the desktop's renderer before it, and the web's WebGL renderer): the six screens of
// ScreenScenes.h at a small window and at a phone's full size, where the art is drawn larger than stored.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GlTarget.h"
#include "ScreenScenes.h"
#include "render/CpuDevice.h"
#include "render/Renderer.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"
#include "testing/Headless.h"

namespace tp::render {
namespace {

struct Size {
    int width, height;
};

// Draws the scene whole on the game's own rasteriser: its pixels as 0xXXRRGGBB, as GlTarget reads them.
void DrawOwn(Engine& engine, int width, int height, std::vector<uint32_t>& pixels) {
    auto device = std::make_unique<CpuDevice>(width, height);
    const CpuDevice& cpu = *device;
    Renderer renderer(std::move(device));
    renderer.SetPartialRedraw(false);
    if (auto font = SceneAssets::FontBytes()) renderer.LoadFont(std::move(*font));
    renderer.Draw(engine);
    pixels.assign(cpu.buffer().pixels, cpu.buffer().pixels + static_cast<size_t>(width) * height);
}

class OwnRasteriserScreensTest : public ::testing::TestWithParam<Size> {};

TEST_P(OwnRasteriserScreensTest, ShowTheSamePixelsAsLlvmpipe) {
    if (!testing::GameFixture::HasAssets()) GTEST_SKIP() << "no built archives";
    const Size size = GetParam();
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        ScreenAt screen(scene, size.width, size.height, testing::GameFixture::AssetPath());
        std::vector<uint32_t> gl, own;
        {
            GlTarget target(size.width, size.height);
            if (!target.sdl) {
                GTEST_SKIP() << "no OpenGL renderer on an offscreen window here";
            }
            target.Draw(screen.engine(), true, gl);
        }
        DrawOwn(screen.engine(), size.width, size.height, own);
        // Both sample the same texels with 8-bit weights and blend in 8 bits: a channel moves by a rounding
        // step or two; a pixel whose centre lies on an edge may fall to the other side of it. Measured: at
        // most 65 of the phone's 2.96 million pixels move by more than 2, 20 by more than 32 (one column
        // along the tutorial's cover).
        const Difference small = Compare(gl, own, 2), large = Compare(gl, own, 32);
        const int pixels = size.width * size.height;
        EXPECT_LE(small.pixels, pixels / 2000) << "largest difference " << small.largest;
        EXPECT_LE(large.pixels, pixels / 20000) << "largest difference " << large.largest;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OwnRasteriserScreensTest,
                         ::testing::Values(Size{270, 480}, Size{1170, 2532}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tp::render
