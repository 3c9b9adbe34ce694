// Game data at start-up and when a catalogue grows far past its end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_data/GeneratorTables.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerRecordStore.h"
#include "game_data/StartUp.h"
#include "platform/Random.h"
#include "platform/storage/Preferences.h"

namespace tp {
namespace {

std::string BenchFolder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("tilepath-bench-gamedata-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

// What GameData does when it wakes: both built-in catalogues (no override files) and the player record
// from the preferences entry, a record of a player some hundred levels in.
void BM_StartUpLoad(benchmark::State& state) {
    MemoryPreferences prefs;
    PlayerData p = PlayerData::Fresh();
    p.lv(180);
    p.lvC(95);
    p.randomSetPoolList = std::vector<int32_t>{1, 5, 9, 12};
    p.switchSetPoolList = std::vector<int32_t>{0, 2, 4, 6, 8};
    PlayerRecordStore(prefs, BenchFolder()).Save(p);
    for (auto _ : state) {
        StartUpData data = LoadAtStartUp(BenchFolder(), prefs);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMicrosecond);

// One lookup of level 99 999 (the level editor's highest) from the built-in 101 levels.
void BM_GrowCatalogueTo99999(benchmark::State& state) {
    const auto mode = static_cast<GameMode>(state.range(0));
    LevelCatalogue loaded;
    loaded.Load(mode, "", LevelCatalogue::BuiltInText(mode));
    const GeneratorTables& tables = GeneratorTables::BuiltIn();
    Random::Seed(1);
    for (auto _ : state) {
        state.PauseTiming();
        LevelCatalogue catalogue = loaded;
        std::optional<std::vector<int32_t>> pool;
        state.ResumeTiming();
        benchmark::DoNotOptimize(catalogue.Lookup(mode, 99999, tables, pool));
    }
    state.SetLabel(mode == GameMode::Link ? "Link" : "Classic");
}
BENCHMARK(BM_GrowCatalogueTo99999)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tp
