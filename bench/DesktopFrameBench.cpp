// One frame of the desktop game on a full 9 x 11 Link board (63 tiles) with sets being removed and their
// stars flying: the engine's frame (update) and the renderer's drawing of it, measured apart. Drawing goes to
// SDL's software renderer at the default window size (540 x 960) in two halves: building the frame's
// triangles (the draw list, quads, glyphs: the CPU's share on any GPU) and SDL's software rasterising of them
// (what a GPU takes over; shown for scale only). Budget: update and building together well under a 60 Hz
// frame (16.7 ms).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchAssets.h"
#include "board/BoardController.h"
#include "board/BoardOperations.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/render/Camera.h"
#include "render/Renderer.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "testing/Headless.h"

namespace tp {
namespace {

double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void FullBoardFrame(benchmark::State& state) {
    HeadlessOptions options;
    options.seed = 11;
    options.assetPath = bench::AssetPath();
    options.screenWidth = 540;
    options.screenHeight = 960;
    Headless headless(options);
    Engine& engine = headless.engine();
    if (!options.assetPath.empty()) SceneAssets::Open(options.assetPath);
    RegisterScenes(engine);
    headless.LoadScene("Game");
    headless.StepFrame();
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

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    render::Renderer renderer(sdl);
    if (auto font = SceneAssets::FontBytes()) renderer.LoadFont(std::move(*font));

    // Taps one joinable set every 0.4 s of game time (deals again when the board runs out), so that stars
    // fly.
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
        if (static_cast<int32_t>(set.size()) < board->SetSize()) {
            board->Invoke(BoardOp::ReSetupTile, 0);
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
    }

    double update = 0, build = 0, submit = 0;
    int32_t starsBefore = gd->currentLevelStar;
    size_t items = 0;
    for (auto _ : state) {
        feed();
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        update += Since(t0);
        auto t1 = std::chrono::steady_clock::now();
        renderer.Build(engine);
        build += Since(t1);
        auto t2 = std::chrono::steady_clock::now();
        SDL_RenderClear(sdl);
        renderer.Submit();
        submit += Since(t2);
        items += renderer.stats().items;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["update_us"] = update / n * 1e6;
    state.counters["draw_build_us"] = build / n * 1e6;
    state.counters["draw_raster_sw_us"] = submit / n * 1e6;
    state.counters["update_share_60Hz"] = update / n / (1.0 / 60.0);
    state.counters["draw_build_share_60Hz"] = build / n / (1.0 / 60.0);
    state.counters["items"] = static_cast<double>(items) / n;
    state.counters["stars_counted"] = gd->currentLevelStar - starsBefore;
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    SceneAssets::Close();
}
BENCHMARK(FullBoardFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace tp
