// The level lab's cost: a level played by the bot, per frame, against the same game stepped for as many
// frames with nobody tapping. Grading can be no faster than the game's own frames; the bot's looking and
// thinking should add little to them.
#include <benchmark/benchmark.h>

#include "BenchAssets.h"
#include "LevelBot.h"
#include "PlayerModel.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "testing/Headless.h"

using namespace tp;

namespace {
constexpr int32_t kLevel = 60;
constexpr int64_t kFramesAlone = 3600;  // a minute of game time
}  // namespace

static void BM_LabBotPlaysClassicLevel(benchmark::State& state) {
    const std::string assets = bench::AssetPath();
    const lab::PlayerModel* model = lab::FindPlayerModel("average");
    uint64_t seed = 1;
    int64_t frames = 0;
    for (auto _ : state) {
        const lab::PlayResult r = lab::PlayFreshLevel({GameMode::Classic, kLevel, seed++, model}, assets);
        frames += r.frames;
        benchmark::DoNotOptimize(r.stars);
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["frame_rate"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LabBotPlaysClassicLevel)->Unit(benchmark::kMillisecond);

static void BM_LabGameFramesAlone(benchmark::State& state) {
    const std::string assets = bench::AssetPath();
    uint64_t seed = 1;
    for (auto _ : state) {
        HeadlessOptions options;
        options.seed = seed++;
        options.assetPath = assets;
        Headless headless(options);
        GameData::tileSizeFactor = 1200;
        if (!assets.empty()) SceneAssets::Open(assets);
        RegisterScenes(headless.engine());
        headless.LoadScene("Game");
        headless.StepFrame();
        GameData::instance->gameMode = GameMode::Classic;
        Helper::CurrentSaveLv(kLevel);
        EnterGameScreen(headless.engine(), GameMode::Classic);
        for (int64_t i = 0; i < kFramesAlone; ++i) headless.StepFrame();
    }
    state.counters["frame_rate"] = benchmark::Counter(static_cast<double>(kFramesAlone * state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LabGameFramesAlone)->Unit(benchmark::kMillisecond);
