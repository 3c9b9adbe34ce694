// The desktop game's memory on a board: starts the game itself (the release build's tilepath beside the
// benchmarks, or TILEPATH_GAME) on Link level 6 in SDL's offscreen window, drawing with its own rasteriser
// (TILEPATH_GAME may be a script running `tilepath --renderer opengl "$@"`, Mesa's software GL, llvmpipe,
// as on a machine without a GPU), and reads its memory from /proc while the board is left alone: the peak
// resident set (VmHWM) and, once it has settled, the resident set, the proportional set and the proportional
// set's anonymous part, in MiB (counters; the time is the run's). Skipped where the game is not built or does
// not start. The offscreen window spares the X libraries and the window's shared images, so the figures sit a
// little below scripts/measure's on a real X server (docs/DESKTOP.md).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tp {
namespace {

constexpr double kSettleSeconds = 8;  // the board is dealt in about 2 s; then nothing moves but the clock

// "Key:   123 kB" lines of a /proc file, in MiB.
std::map<std::string, double> ReadKb(const std::string& path) {
    std::map<std::string, double> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        double kb = 0;
        if (fields >> key >> kb && !key.empty() && key.back() == ':') {
            key.pop_back();
            values[key] = kb / 1024;
        }
    }
    return values;
}

// TILEPATH_GAME (another build, to compare), else the game beside the benchmarks.
std::string GameBinary() {
    if (const char* env = std::getenv("TILEPATH_GAME"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return {};
    auto game = exe.parent_path().parent_path() / "app" / "desktop" / "tilepath";
    return std::filesystem::exists(game, ec) ? game.string() : std::string{};
}

void GameOnABoard(benchmark::State& state) {
    const std::string binary = GameBinary();
    if (binary.empty()) {
        state.SkipWithError("the game is not built beside the benchmarks");
        return;
    }
    for (auto _ : state) {
        const auto data =
            std::filesystem::temp_directory_path() / ("tilepath-memory-" + std::to_string(getpid()));
        std::filesystem::create_directories(data);
        std::vector<std::string> args = {binary,   "--seed", "42",      "--data-dir", data.string(),
                                         "--mode", "link",   "--level", "6"};
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe",
                                        "XDG_DATA_HOME=" + data.string()};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key != "SDL_VIDEODRIVER" && key != "SDL_AUDIODRIVER" && key != "LIBGL_ALWAYS_SOFTWARE" &&
                key != "GALLIUM_DRIVER" && key != "XDG_DATA_HOME" && key != "DISPLAY")
                env.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) {
            state.SkipWithError("the game did not start");
            return;
        }
        const std::string proc = "/proc/" + std::to_string(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        int status = 0;
        const bool alive = waitpid(pid, &status, WNOHANG) == 0;
        std::map<std::string, double> rollup, process;
        if (alive) {
            rollup = ReadKb(proc + "/smaps_rollup");
            process = ReadKb(proc + "/status");
            kill(pid, SIGTERM);
            for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        std::filesystem::remove_all(data);
        if (!alive || rollup.empty()) {
            state.SkipWithError("the game ended before its board settled (no offscreen GL here?)");
            return;
        }
        state.counters["peakRssMiB"] = process["VmHWM"];
        state.counters["rssMiB"] = rollup["Rss"];
        state.counters["pssMiB"] = rollup["Pss"];
        state.counters["anonMiB"] = rollup["Pss_Anon"];
    }
}
BENCHMARK(GameOnABoard)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace tp
