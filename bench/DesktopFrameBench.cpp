// One frame of the desktop game on a full 9 x 11 Link board (63 tiles) with sets being removed and their
// stars flying: the engine's frame (update), then the front end's drawing of it as the game does it (the
// draw list's fingerprint, then Draw: the changed regions' triangles and their rasterising), measured apart.
// Drawing goes to a 540 x 960 target of three rasterisers on the CPU: the game's own (CpuRaster.h, the
// desktop's), SDL's own software renderer, and Mesa's llvmpipe through SDL's OpenGL renderer on an offscreen
// window (skipped where there is none); all are what a machine without a GPU draws with. The main menu left
// alone (its breathing Play button and title star, at their 15 frames a second) is measured on the game's
// own rasteriser and llvmpipe too. For llvmpipe the frame's wall time runs until its pixels are done, and
// its CPU time adds up every rasterising thread. Budget: the whole frame within 8.3 ms (120 Hz). Counted too:
// the batches (SDL_RenderGeometry calls, one per texture switch) of the redrawn regions and of the whole
// frame, with the shared page of pictures and without it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "BenchAssets.h"
#include "board/BoardController.h"
#include "board/BoardOperations.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/render/Camera.h"
#include "render/CpuDevice.h"
#include "render/Renderer.h"
#include "render/SdlDevice.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "testing/Headless.h"

namespace tp {
namespace {

double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// CPU time of the whole process, every thread (llvmpipe rasterises on its own threads).
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class Raster { Own, Software, Llvmpipe };

// A 540 x 960 target: the game's own rasteriser, SDL's software renderer on a surface, or SDL's OpenGL
// renderer on an offscreen window (Mesa's llvmpipe on a machine without a GPU).
struct Target {
    explicit Target(Raster raster) {
        if (raster == Raster::Own) {
            own = true;
            return;
        }
        if (raster == Raster::Software) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
            sdl = SDL_CreateSoftwareRenderer(surface);
            return;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        render::LimitSoftwareRasteriserThreads(540, 960);  // as the game does for its window
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    ~Target() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool usable() const { return own || sdl; }
    std::unique_ptr<render::Renderer> MakeRenderer() const {
        if (own) return std::make_unique<render::Renderer>(std::make_unique<render::CpuDevice>(540, 960));
        return std::make_unique<render::Renderer>(sdl);
    }
    // Waits until every pixel of the frame is drawn (reading one back makes the GL driver finish).
    void Finish() {
        if (own) return;
        SDL_RenderPresent(sdl);
        Uint32 pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool own = false;
};

// The game at 540 x 960 on its first frame, the main menu (the archives opened; SceneAssets::Close after).
HeadlessOptions GameOptions() {
    HeadlessOptions options;
    options.seed = 11;
    options.assetPath = bench::AssetPath();
    options.screenWidth = 540;
    options.screenHeight = 960;
    return options;
}
void StartGame(Headless& headless) {
    if (const std::string assets = bench::AssetPath(); !assets.empty()) SceneAssets::Open(assets);
    RegisterScenes(headless.engine());
    headless.LoadScene("Game");
    headless.StepFrame();
}

void FullBoardFrame(benchmark::State& state, Raster raster, bool sharedPage) {
    Headless headless(GameOptions());
    Engine& engine = headless.engine();
    StartGame(headless);
    GameData* gd = GameData::instance;
    LevelUnitData level;
    level.levelType = LevelType::LevelType9;
    level.maxAssetType(10);
    level.movement(0);
    const int32_t index = 6;  // past the tutorial
    gd->catalogues.Store(GameMode::Link, index, level);
    gd->gameMode = GameMode::Link;
    Helper::CurrentSaveLv(index);
    EnterGameScreen(engine, GameMode::Link);
    headless.Step(1.5f);
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    if (!board) {
        state.SkipWithError("no board");
        return;
    }

    Target target(raster);
    if (!target.usable()) {
        state.SkipWithError("no OpenGL renderer on an offscreen window here");
        SceneAssets::Close();
        return;
    }
    auto rendererOwned = target.MakeRenderer();
    render::Renderer& renderer = *rendererOwned;
    if (!sharedPage) renderer.SetSharedPage(false);
    if (auto font = SceneAssets::FontBytes()) renderer.LoadFont(std::move(*font));
    renderer.RedrawInPlaceWherePossible();

    // Taps one joinable set every 0.4 s of game time, so that stars fly; deals the board again in place
    // before it runs out (an emptied board would end the level and show its panel instead).
    std::vector<Vec3> pendingTaps;
    double nextSet = 0;
    auto feed = [&] {
        if (!pendingTaps.empty()) {
            headless.TapWorld(pendingTaps.back());
            pendingTaps.pop_back();
            return;
        }
        if (engine.time() < nextSet) return;
        nextSet = engine.time() + 0.4;
        auto set = board->CalculateMatchableTileList();
        if (static_cast<int32_t>(set.size()) < board->SetSize() ||
            gd->currentTileTotalCnt <= 3 * board->SetSize()) {
            board->Invoke(BoardOp::ReSetupTile, 0);
            nextSet = engine.time() + 1.0;  // the deal and its pop-in
            return;
        }
        for (int32_t i = board->SetSize() - 1; i >= 0; --i)
            pendingTaps.push_back(board->transform().TransformPoint(
                board->GetLocalPostionByTilePos({set[i]->column, set[i]->row})));
    };
    for (int i = 0; i < 120; ++i) {  // warm up: textures uploaded, stars in the air
        feed();
        headless.StepFrame();
        renderer.Draw(engine);
        target.Finish();
    }

    double update = 0, build = 0, frame = 0, cpu = 0, redrawn = 0;
    int32_t stars = 0, starsShown = gd->currentLevelStar;
    size_t items = 0, batches = 0, frameBatches = 0;
    for (auto _ : state) {
        feed();
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        update += Since(t0);
        // Building the triangles alone (the CPU's share on any GPU), then the frame as the front end draws
        // it.
        auto t1 = std::chrono::steady_clock::now();
        renderer.Build(engine);
        build += Since(t1);
        const double cpu0 = ProcessCpuSeconds();
        auto t2 = std::chrono::steady_clock::now();
        renderer.Fingerprint(engine);
        renderer.Draw(engine);
        target.Finish();
        frame += Since(t2);
        cpu += ProcessCpuSeconds() - cpu0;
        items += renderer.stats().items;
        batches += renderer.stats().batches;
        frameBatches += renderer.stats().frameBatches;
        redrawn += renderer.stats().redrawn;
        stars += std::max(0, gd->currentLevelStar - starsShown);
        starsShown = gd->currentLevelStar;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["update_us"] = update / n * 1e6;
    state.counters["draw_build_us"] = build / n * 1e6;
    state.counters["frame_us"] = frame / n * 1e6;
    state.counters["frame_cpu_us"] = cpu / n * 1e6;
    state.counters["frame_share_120Hz"] = (update + frame) / n / (1.0 / 120.0);
    state.counters["redrawn"] = redrawn / n;
    state.counters["items"] = static_cast<double>(items) / n;
    state.counters["batches"] = static_cast<double>(batches) / n;             // of the changed regions
    state.counters["frame_batches"] = static_cast<double>(frameBatches) / n;  // of the whole frame
    state.counters["stars_counted"] = stars;
    SceneAssets::Close();
}
BENCHMARK_CAPTURE(FullBoardFrame, own, Raster::Own, true)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FullBoardFrame, software, Raster::Software, true)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FullBoardFrame, llvmpipe, Raster::Llvmpipe, true)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// Every picture in a texture of its own: a batch per texture switch, as before the shared page.
BENCHMARK_CAPTURE(FullBoardFrame, llvmpipe_own_textures, Raster::Llvmpipe, false)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// The main menu left alone: each frame moves game time on by one of its decorative frames (15 a second) and
// is drawn as the front end draws it (the fingerprint, then the changed regions). Counters: the CPU time of
// a drawn frame and what one costs a second at that rate, as a share of one core.
void MainMenuFrame(benchmark::State& state, Raster raster) {
    Headless headless(GameOptions());
    Engine& engine = headless.engine();
    StartGame(headless);
    headless.Step(3.0f);  // the main menu's opening tweens end
    Target target(raster);
    if (!target.usable()) {
        state.SkipWithError("no OpenGL renderer on an offscreen window here");
        SceneAssets::Close();
        return;
    }
    auto renderer = target.MakeRenderer();
    if (auto font = SceneAssets::FontBytes()) renderer->LoadFont(std::move(*font));
    renderer->RedrawInPlaceWherePossible();
    constexpr float kStep = 1.0f / 15.0f;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(kStep);
        renderer->Draw(engine);
        target.Finish();
    }
    double cpu = 0, redrawn = 0;
    for (auto _ : state) {
        engine.Frame(kStep);
        const double cpu0 = ProcessCpuSeconds();
        renderer->Fingerprint(engine);
        renderer->Draw(engine);
        target.Finish();
        cpu += ProcessCpuSeconds() - cpu0;
        redrawn += renderer->stats().redrawn;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_cpu_us"] = cpu / n * 1e6;
    state.counters["core_share_at_15Hz"] = cpu / n * 15.0;
    state.counters["redrawn"] = redrawn / n;
    SceneAssets::Close();
}
BENCHMARK_CAPTURE(MainMenuFrame, own, Raster::Own)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(MainMenuFrame, llvmpipe, Raster::Llvmpipe)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace tp
