// Pictures drawn from the shared page show the same pixels as pictures drawn from textures of their own, and
// a screen draws in a handful of batches: the game's screens (main menu, the tutorial's cover, a full board,
// a burning bomb, a Classic board, the pause panel) on SDL's software renderer at a small window and at a
// phone's full size, where the art is drawn larger than it is stored.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "render/Renderer.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "GlTarget.h"
#include "ScreenScenes.h"
#include "support/GameFixture.h"
#include "testing/Headless.h"


namespace tp::render {
namespace {

struct Size {
    int width, height;
};

class SharedPageTest : public ::testing::TestWithParam<Size> {};

TEST_P(SharedPageTest, SameSceneSamePixelsInAHandfulOfBatches) {
    if (!testing::GameFixture::HasAssets()) GTEST_SKIP() << "no built archives";
    const Size size = GetParam();
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        ScreenAt screen(scene, size.width, size.height, testing::GameFixture::AssetPath());
        GlTarget target(size.width, size.height);
        if (!target.sdl) {
            GTEST_SKIP() << "no OpenGL renderer on an offscreen window here";
        }
        std::vector<uint32_t> withPage, withoutPage;
        const RenderStats shared = target.Draw(screen.engine(), true, withPage);
        const RenderStats own = target.Draw(screen.engine(), false, withoutPage);
        // The gutter repeats each picture's edge, so linear filtering reads the same texels on the page as
        // on a texture of its own; only the rounding of texture coordinates may move a channel a step.
        const Difference d = Compare(withPage, withoutPage, 2);
        EXPECT_LE(d.pixels, size.width * size.height / 10000) << "largest difference " << d.largest;
        EXPECT_EQ(shared.looseTextures, 0u);
        EXPECT_LE(shared.frameBatches, 6u) << "without the page: " << own.frameBatches;
        EXPECT_LT(shared.frameBatches * 4, own.frameBatches);
    }
}

TEST(SharedPageSwitchTest, SwitchingTileSetsMakesRoomOnThePage) {
    // A set switched to replaces the faces on the board: they come onto the page beside the others (or the
    // page is packed again, TexturePagesTest), and the board keeps drawing in a batch or two, as before.
    if (!testing::GameFixture::HasAssets()) GTEST_SKIP() << "no built archives";
    HeadlessOptions options;
    options.seed = 9;
    options.assetPath = testing::GameFixture::AssetPath();
    options.screenWidth = 540;
    options.screenHeight = 960;
    Headless headless(options);
    SceneAssets::Open(options.assetPath);
    RegisterScenes(headless.engine());
    headless.LoadScene("Game");
    headless.StepFrame();
    EnterBoard(headless, GameMode::Link, 6);
    {
        GlTarget target(options.screenWidth, options.screenHeight);
        if (!target.sdl) {
            SceneAssets::Close();
            GTEST_SKIP() << "no OpenGL renderer on an offscreen window here";
        }
        Renderer renderer(target.sdl);
        renderer.SetPartialRedraw(false);
        if (auto font = SceneAssets::FontBytes()) renderer.LoadFont(std::move(*font));
        auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
        ASSERT_NE(board, nullptr);
        for (int switchNo = 0; switchNo < 8; ++switchNo) {
            SCOPED_TRACE("switch " + std::to_string(switchNo));
            board->SwitchSet();
            for (int frame = 0; frame < 90; ++frame) {
                headless.StepFrame();
                renderer.Draw(headless.engine());
            }
            EXPECT_EQ(renderer.stats().looseTextures, 0u);
            EXPECT_LE(renderer.stats().frameBatches, 3u);
            std::vector<uint32_t> withPage, withoutPage;
            SDL_RenderReadPixels(target.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 (withPage.resize(static_cast<size_t>(540) * 960), withPage.data()), 540 * 4);
            target.Draw(headless.engine(), false, withoutPage);
            EXPECT_LE(Compare(withPage, withoutPage, 2).pixels, 540 * 960 / 10000);
        }
    }
    SceneAssets::Close();
}

INSTANTIATE_TEST_SUITE_P(Windows, SharedPageTest, ::testing::Values(Size{270, 480}, Size{1170, 2532}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tp::render
