// Redrawing only what changed shows the same pixels as drawing every frame whole: the game's own screens
// (main menu, the how-to-play panel over it, the time-up panel over a board, tutorial, a board with stars
// flying, a burning bomb, a panel opening over a path and its stars) stepped frame by frame on SDL's software
// renderer, one renderer redrawing the changed regions in place, one keeping its frame in a texture, one
// drawing everything; and on the game's own rasteriser, one redrawing in place, one drawing everything.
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
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "popups/BlackConver.h"
#include "popups/PopUp.h"
#include "render/CpuDevice.h"
#include "render/Renderer.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/GameUI.h"
#include "screens/MainSceneUI.h"
#include "support/GameFixture.h"
#include "testing/Headless.h"

namespace tp::render {
namespace {

constexpr int kWidth = 270, kHeight = 480;

struct Target {
    // SDL's software renderer, or the game's own rasteriser (`own`), which always redraws in place.
    explicit Target(bool own = false) {
        if (own) {
            auto device = std::make_unique<CpuDevice>(kWidth, kHeight);
            cpu = device.get();
            renderer = std::make_unique<Renderer>(std::move(device));
            renderer->RedrawInPlaceWherePossible();
        } else {
            surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
            sdl = SDL_CreateSoftwareRenderer(surface);
            renderer = std::make_unique<Renderer>(sdl);
        }
        if (auto font = SceneAssets::FontBytes()) renderer->LoadFont(std::move(*font));
    }
    ~Target() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Color At(SDL_FPoint p) {
        const int x = std::clamp(static_cast<int>(p.x), 0, kWidth - 1);
        const uint8_t* pixel = Row(std::clamp(static_cast<int>(p.y), 0, kHeight - 1)) + x * 4;
        return {pixel[2], pixel[1], pixel[0], 255};
    }
    // B, G, R, X bytes in both.
    const uint8_t* Row(int y) {
        if (cpu) return reinterpret_cast<const uint8_t*>(cpu->buffer().pixels + static_cast<size_t>(y) * cpu->buffer().pitch);
        SDL_RenderFlush(sdl);
        return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    CpuDevice* cpu = nullptr;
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
        ownWhole.renderer->SetPartialRedraw(false);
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
            own.renderer->Draw(headless->engine());
            EXPECT_EQ(inPlace.renderer->stats().redrawn, kept.renderer->stats().redrawn) << "frame " << i;
            EXPECT_EQ(inPlace.renderer->stats().redrawn, own.renderer->stats().redrawn) << "frame " << i;
            if (kept.renderer->stats().redrawn < 1) ++partial;
            if (i % 7 != 6) continue;
            whole.renderer->Draw(headless->engine());
            ownWhole.renderer->Draw(headless->engine());
            EXPECT_LE(DifferingPixels(inPlace, whole), kWidth * kHeight / 1000) << "in place, frame " << i;
            EXPECT_LE(DifferingPixels(kept, whole), kWidth * kHeight / 1000) << "kept frame, frame " << i;
            EXPECT_LE(DifferingPixels(own, ownWhole), kWidth * kHeight / 1000) << "own, frame " << i;
        }
        return static_cast<float>(partial) / static_cast<float>(frames);
    }

    // The taps of a joinable set, the first last; false when the board has none.
    bool QueueASet() {
        auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
        if (!board) return false;
        auto set = board->CalculateMatchableTileList();
        if (static_cast<int32_t>(set.size()) < board->SetSize()) return false;
        for (int32_t i = board->SetSize() - 1; i >= 0; --i)
            taps.push_back(board->transform().TransformPoint(
                board->GetLocalPostionByTilePos({set[i]->column, set[i]->row})));
        return true;
    }

    SDL_FPoint Pixel(Vec3 world) {
        const Camera& camera = *headless->engine().mainCamera();
        const Vec3 c = camera.transform().position();
        const float perPixel = camera.UnitsPerPixel();
        return {(world.x - c.x) / perPixel + kWidth * 0.5f,
                kHeight - ((world.y - c.y) / perPixel + kHeight * 0.5f)};
    }

    std::unique_ptr<Headless> headless;
    Target inPlace, kept, whole;
    Target own{true}, ownWhole{true};
    std::vector<Vec3> taps;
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
    double nextSet = 0;
    auto feed = [&] {
        if (!taps.empty()) {
            headless->TapWorld(taps.back());
            taps.pop_back();
            return;
        }
        if (headless->engine().time() < nextSet) return;
        nextSet = headless->engine().time() + 0.5;
        QueueASet();
    };
    Run(240, feed);
}

TEST_F(PartialRedrawTest, BoardWithABurningBomb) {
    Enter(GameMode::Link, 42);
    headless->Step(1.5f);
    ASSERT_FALSE(GameData::instance->currentLevelTime <= 0);
    EXPECT_GT(Run(180), 0.8f);
}

TEST_F(PartialRedrawTest, PanelOpeningOverAPathAndItsStars) {
    // The set's last tap and the pause button come together: as the cover fades in, the path and the
    // stars flying to the HUD darken with the board under it wherever the panel's body does not hide them
    // (the path goes under it within two frames; the stars fly out past it), in every renderer, and no
    // redrawn region leaves pixels of where they were.
    Enter(GameMode::Link, 6);
    headless->Step(1.5f);
    ASSERT_TRUE(QueueASet());
    Run(static_cast<int>(taps.size()), [&] {
        headless->TapWorld(taps.back());
        taps.pop_back();
    });
    GameUI& ui = *GameData::instance->gameUI;
    headless->TapWorld(ui.pauseBtn->transform().position());
    const Image& cover = *ui.blackConver->gameObject()->GetComponent<Image>();
    const Transform& body = ui.gamePausePanel->gameObject()->Find("Body")->transform();
    GameObject* board = Helper::GetCurrentTileContainer()->gameObject();
    int underDarkCover = 0;
    for (int frame = 0; frame < 90; ++frame) {
        headless->StepFrame();
        inPlace.renderer->Draw(headless->engine());
        kept.renderer->Draw(headless->engine());
        whole.renderer->Draw(headless->engine());
        own.renderer->Draw(headless->engine());
        ownWhole.renderer->Draw(headless->engine());
        EXPECT_LE(DifferingPixels(own, ownWhole), kWidth * kHeight / 1000) << "own, frame " << frame;
        ASSERT_TRUE(ui.blackConver->gameObject()->activeInHierarchy());
        EXPECT_LE(DifferingPixels(inPlace, whole), kWidth * kHeight / 1000) << "in place, frame " << frame;
        EXPECT_LE(DifferingPixels(kept, whole), kWidth * kHeight / 1000) << "kept frame, frame " << frame;
        // The brightest red a pixel under the cover can have now, and a little.
        const float a = cover.color.a;
        const float brightest = 255 * (1 - a + a * cover.color.r) + 30;
        const Rect local = body.LocalRect();
        const Vec3 low = body.TransformPoint({local.x, local.y, 0});
        const Vec3 high = body.TransformPoint({local.x + local.width, local.y + local.height, 0});
        const Rect panel{low.x, low.y, high.x - low.x, high.y - low.y};
        std::vector<Vec3> effects;
        for (const auto& child : board->children()) {
            if (child->destroyed() || !child->activeInHierarchy()) continue;
            if (child->name == "Star" && child->transform().localScale.x > 0.3f)
                effects.push_back(child->transform().position());
            if (child->name != "Line") continue;
            const std::vector<Vec3>& line = child->GetComponent<LineRenderer>()->positions;
            for (size_t i = 0; i + 1 < line.size(); ++i) effects.push_back((line[i] + line[i + 1]) * 0.5f);
        }
        for (const Vec3& at : effects) {
            if (panel.Contains({at.x, at.y})) continue;  // the panel's body lies over it
            underDarkCover += a > 0.5f;
            for (Target* target : {&inPlace, &kept, &whole, &own}) {
                const SDL_Color c = target->At(Pixel(at));
                const bool bright = c.r > brightest && c.g > 0.6f * c.r && c.b < 0.5f * c.r;
                EXPECT_FALSE(bright) << "frame " << frame << ", cover at " << a << ": " << int(c.r) << ","
                                     << int(c.g) << "," << int(c.b) << " at " << at.x << "," << at.y;
            }
        }
    }
    EXPECT_GT(underDarkCover, 20) << "stars still flying under the darkened cover";
}

}  // namespace
}  // namespace tp::render
