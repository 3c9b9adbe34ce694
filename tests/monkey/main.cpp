// tilepath-monkey: the seeded headless monkey over the whole game (Monkey.h).
//
//   tilepath-monkey [--actions N] [--seed S] [--keep-going]
//
// Prints what it did as JSON (actions, frames, game seconds, levels completed, the screens reached, wall
// time and peak memory) and the first broken invariants; exits 1 when any invariant broke.
#include <CLI/CLI.hpp>
#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "Monkey.h"
#include "platform/Log.h"

namespace {
// The process's peak resident memory (VmHWM) in KiB; -1 where /proc has no answer.
long PeakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Seeded headless monkey over the whole game, with invariants after every action"};
    uint64_t actions = 10000, seed = 1;
    bool keepGoing = false;
    app.add_option("--actions", actions, "Number of actions");
    app.add_option("--seed", seed, "Seed of the monkey and of the game");
    app.add_flag("--keep-going", keepGoing, "Go on after a broken invariant (report them all)");
    CLI11_PARSE(app, argc, argv);

    tp::Log::SetSink([](tp::LogLevel, std::string_view) {});  // the game's development log stays quiet
    const auto start = std::chrono::steady_clock::now();
    tp::Monkey monkey(seed);
    const tp::MonkeyReport r = monkey.Run(actions, keepGoing);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    nlohmann::ordered_json out;
    out["seed"] = seed;
    out["actions"] = r.actions;
    out["frames"] = r.frames;
    out["gameSeconds"] = r.gameSeconds;
    out["levelsCompleted"] = r.levelsCompleted;
    out["screensReached"] = r.screens.size();
    out["screens"] = r.screens;
    out["kinds"] = r.kinds;
    out["wallSeconds"] = wall;
    out["peakMemoryKiB"] = PeakMemoryKiB();
    out["failedActions"] = r.failedActions;
    out["failures"] = r.failures;
    std::cout << out.dump(2) << std::endl;
    return r.failures.empty() ? 0 : 1;
}
