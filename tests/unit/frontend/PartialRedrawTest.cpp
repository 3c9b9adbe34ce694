// Redrawing only what changed shows the same pixels as drawing every frame whole: the game's own screens
// (main menu, the how-to-play panel over it, the time-up panel over a board, tutorial, a board with stars
// flying, a burning bomb) stepped frame by frame on SDL's software renderer, one renderer redrawing the
// changed regions in place, one keeping its frame in a texture, one drawing everything.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "render/Renderer.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/MainSceneUI.h"
#include "support/GameFixture.h"
#include "testing/Headless.h"

namespace tp::render {
namespace {

constexpr int kWidth = 270, kHeight = 480;

struct Target {
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<Renderer>(sdl);
        if (auto font = SceneAssets::FontBytes()) renderer->LoadFont(std::move(*font));
    }
    ~Target() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    const uint8_t* Row(int y) {
        SDL_RenderFlush(sdl);
        return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    }
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    std::unique_ptr<Renderer> renderer;
};

// Pixels whose colour differs by more than a rounding step in any channel.
int DifferingPixels(Target& a, Target& b) {
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* pa = a.Row(y);
        const uint8_t* pb = b.Row(y);
        for (int x = 0; x < kWidth * 4; x += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(pa[x + c] - pb[x + c]));
            differing += d > 2 ? 1 : 0;
        }
    }
    return differing;
}

class PartialRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::GameFixture::HasAssets()) GTEST_SKIP() << "no built archives";
        HeadlessOptions options;
        options.seed = 7;
        options.assetPath = testing::GameFixture::AssetPath();
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        headless = std::make_unique<Headless>(options);
        SceneAssets::Open(options.assetPath);
        RegisterScenes(headless->engine());
        headless->LoadScene("Game");
        headless->StepFrame();
        inPlace.renderer->SetTargetKeepsPicture(true);
        whole.renderer->SetPartialRedraw(false);
    }
    void TearDown() override { SceneAssets::Close(); }

    void Enter(GameMode mode, int32_t level) {
        GameData::instance->gameMode = mode;
        Helper::CurrentSaveLv(level);
        EnterGameScreen(headless->engine(), mode);
    }

    // Steps `frames` frames of 1/60 s; the two partial renderers draw each, and every few frames their
    // pictures are compared with a whole drawing of the same scene. Returns the share of frames redrawn only
    // in part.
    float Run(int frames, const std::function<void()>& beforeFrame = {}) {
        int partial = 0;
        for (int i = 0; i < frames; ++i) {
            if (beforeFrame) beforeFrame();
            headless->StepFrame();
            inPlace.renderer->Draw(headless->engine());
            kept.renderer->Draw(headless->engine());
            EXPECT_EQ(inPlace.renderer->stats().redrawn, kept.renderer->stats().redrawn) << "frame " << i;
            if (kept.renderer->stats().redrawn < 1) ++partial;
            if (i % 7 != 6) continue;
            whole.renderer->Draw(headless->engine());
            EXPECT_LE(DifferingPixels(inPlace, whole), kWidth * kHeight / 1000) << "in place, frame " << i;
            EXPECT_LE(DifferingPixels(kept, whole), kWidth * kHeight / 1000) << "kept frame, frame " << i;
        }
        return static_cast<float>(partial) / static_cast<float>(frames);
    }

    std::unique_ptr<Headless> headless;
    Target inPlace, kept, whole;
};

TEST_F(PartialRedrawTest, MainMenu) {
    // The breathing Play button and the pulsing star are all that changes.
    EXPECT_GT(Run(150), 0.8f);
}

TEST_F(PartialRedrawTest, PanelOverTheMainMenu) {
    // The menu's star and Play button go on breathing under the how-to-play panel's opaque body, where they
    // do not show: those frames draw nothing; the panel's drawn example still does.
    headless->engine().FindObject("MainMenu")->GetComponent<MainSceneUI>()->HowToPlayBtnClick();
    headless->Step(0.5f);  // past the pop-in
    int nothing = 0;
    Run(150, [&] { nothing += inPlace.renderer->stats().redrawn == 0; });
    EXPECT_GT(nothing, 20);
}

TEST_F(PartialRedrawTest, TimeUpPanelOverABoard) {
    // Its Continue button breathes inside the panel's opaque body: the board, the cover and the body's
    // own back are not drawn again round it, and the pixels stay those of a whole drawing.
    Enter(GameMode::Link, 6);
    headless->Step(1.5f);
    GameData::instance->currentLevelTime = 1;
    headless->Step(3.0f);  // the clock runs out; the panel opens half a second later and pops in
    ASSERT_EQ(GameData::instance->currentGameState, GameState::pause);
    size_t underOpaque = 0;
    EXPECT_GT(Run(150, [&] { underOpaque += inPlace.renderer->stats().underOpaque; }), 0.8f);
    EXPECT_GT(underOpaque, 0u);
}

TEST_F(PartialRedrawTest, TutorialWaitingForItsTap) {
    Enter(GameMode::Link, 1);
    EXPECT_GT(Run(200), 0.5f);  // the deal and the cover come up whole, then the hand taps
}

TEST_F(PartialRedrawTest, BoardWithStarsFlying) {
    Enter(GameMode::Link, 6);
    headless->Step(1.5f);
    // Taps a joinable set every half second, so sets shrink away, paths show and stars fly to the HUD.
    std::vector<Vec3> taps;
    double nextSet = 0;
    auto feed = [&] {
        auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
        if (!board) return;
        if (!taps.empty()) {
            headless->TapWorld(taps.back());
            taps.pop_back();
            return;
        }
        if (headless->engine().time() < nextSet) return;
        nextSet = headless->engine().time() + 0.5;
        auto set = board->CalculateMatchableTileList();
        if (static_cast<int32_t>(set.size()) < board->SetSize()) return;
        for (int32_t i = board->SetSize() - 1; i >= 0; --i)
            taps.push_back(board->transform().TransformPoint(
                board->GetLocalPostionByTilePos({set[i]->column, set[i]->row})));
    };
    Run(240, feed);
}

TEST_F(PartialRedrawTest, BoardWithABurningBomb) {
    Enter(GameMode::Link, 42);
    headless->Step(1.5f);
    ASSERT_FALSE(GameData::instance->currentLevelTime <= 0);
    EXPECT_GT(Run(180), 0.8f);
}

}  // namespace
}  // namespace tp::render
