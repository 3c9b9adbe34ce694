// Loading outside data that a hostile or damaged folder holds: a catalogue file and a record with many keys
// must load in time linear in their size (a 12 MB catalogue file or a 3 MB record well under a second), and a
// save while another process holds the preferences store locked freezes its frame a bounded time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_data/Crypt.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/Log.h"
#include "platform/storage/Preferences.h"

#if __has_include("SqlitePreferences.h")
#include <sqlite3.h>

#include "SqlitePreferences.h"
#define TILEPATH_BENCH_SQLITE 1
#endif

namespace tp {
namespace {

std::string Folder() {
    static const std::string folder = [] {
        auto dir =
            std::filesystem::temp_directory_path() / ("tilepath-bench-storage-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

// An enciphered document of `prefix`, then keys "k0", "k1", ... with the value 0 until the enciphered text
// holds about `bytes` bytes, then `suffix`.
std::string ManyKeys(const std::string& prefix, size_t bytes, const std::string& suffix) {
    std::string plain = prefix;
    for (size_t k = 0; plain.size() * 4 / 3 < bytes; ++k) plain += "\"k" + std::to_string(k) + "\":0,";
    return Crypt::Encrypt(plain + suffix);
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A catalogue file of 12 MB whose document holds its levels beside several hundred thousand other keys.
void BM_LoadCatalogueOfManyKeys(benchmark::State& state) {
    const std::string path = LevelCatalogue::FilePath(GameMode::Classic, Folder());
    const std::string text = ManyKeys("{", static_cast<size_t>(state.range(0)) << 20,
                                      R"("levelDataArr":[{},{"column":8,"row":8}]})");
    WriteFile(path, text);
    Log::SetEnabled(false);
    for (auto _ : state) {
        LevelCatalogue catalogue;
        benchmark::DoNotOptimize(catalogue.Load(GameMode::Classic, path, std::nullopt));
    }
    state.SetLabel(std::to_string(text.size() >> 20) + " MB enciphered");
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadCatalogueOfManyKeys)->Arg(12)->Unit(benchmark::kMillisecond);

// A record of 3 MB, its fields among some two hundred thousand other keys, in the file only.
void BM_LoadRecordOfManyKeys(benchmark::State& state) {
    const std::string text =
        ManyKeys(R"({"lv":9,"lvC":12,)", static_cast<size_t>(state.range(0)) << 20, R"("hint":3})");
    WriteFile(Folder() + PlayerRecordStore::kFileName, text);
    MemoryPreferences prefs;
    Log::SetEnabled(false);
    for (auto _ : state) {
        PlayerRecordStore store(prefs, Folder(), {}, PlayerRecordStore::Access::ReadOnly);
        benchmark::DoNotOptimize(store.Load());
    }
    state.SetLabel(std::to_string(text.size() >> 20) + " MB enciphered");
}
BENCHMARK(BM_LoadRecordOfManyKeys)->Arg(3)->Unit(benchmark::kMillisecond);

#ifdef TILEPATH_BENCH_SQLITE
// One save of the player record while a second connection holds the store's exclusive lock: the time the
// frame that saves stands still (the file and the stale note are written, the store waited for).
void BM_SaveWhileTheStoreIsLocked(benchmark::State& state) {
    const std::string folder = Folder() + "/locked";
    std::filesystem::create_directories(folder);
    Log::SetEnabled(false);
    SqlitePreferences prefs(folder);
    PlayerRecordStore store(prefs, folder);
    store.Load();
    sqlite3* other = nullptr;
    sqlite3_open((folder + SqlitePreferences::kFileName).c_str(), &other);
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    PlayerData record = PlayerData::Fresh();
    for (auto _ : state) {
        record.lv(record.lv() + 1);
        benchmark::DoNotOptimize(store.Save(record));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_SaveWhileTheStoreIsLocked)->Unit(benchmark::kMillisecond)->Iterations(8);
#endif

}  // namespace
}  // namespace tp
