// tilepath-cli play: the level bot plays one level headless through the real game and prints the outcome.
//
//   tilepath-cli play --mode link|classic --level N --player MODEL [--seed S] [--log FILE]
//                     [--levels CATALOGUE.json] [--assets DIR]
//
// --log writes every event of the run (the deal, taps, removals, moves, shuffles, bombs, panels, the end)
// as JSON lines; "-" writes them to stdout after the outcome line.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "Commands.h"
#include "LabOptions.h"
#include "LevelBot.h"
#include "game_data/LevelCatalogue.h"

namespace tp::cli {

namespace {

struct PlayOptions {
    LabOptions lab;
    int32_t level = 1;
    uint64_t seed = 1;
    std::string logPath;
};

void Play(PlayOptions& o) {
    const lab::PlayerModel& model = o.lab.Model("play");
    const std::string assets = o.lab.AssetFolder("play");
    if (o.level < 1 || o.level > LevelCatalogue::kMaxLevelNumber)
        Fail("play", "level " + std::to_string(o.level) + " is not between 1 and " +
                         std::to_string(LevelCatalogue::kMaxLevelNumber));
    std::ostringstream events;
    std::ofstream file;
    std::ostream* logTo = nullptr;
    if (o.logPath == "-") {
        logTo = &events;
    } else if (!o.logPath.empty()) {
        file.open(o.logPath, std::ios::binary | std::ios::trunc);
        if (!file) Fail("play", "cannot write the log \"" + o.logPath + "\"");
        logTo = &file;
    }
    const LevelData* catalogue = o.lab.Catalogue("play");
    const lab::PlayResult r =
        lab::PlayFreshLevel({o.lab.mode, o.level, o.seed, &model, catalogue}, assets, lab::EventLog(logTo));
    std::cout << ModeName(o.lab.mode) << " level " << o.level << ", seed " << o.seed << ", player "
              << model.name << ": " << lab::OutcomeName(r.outcome) << ", " << r.timeLeft << " s left of "
              << r.maxTime << ", " << r.stars << " stars, " << r.shuffles
              << " shuffles, props used: " << r.hintsUsed << " hints, " << r.shufflesUsed << " shuffles\n";
    if (logTo == &events) std::cout << events.str();
    if (file.is_open()) {
        file.close();
        if (!file) Fail("play", "writing the log \"" + o.logPath + "\" failed");
    }
}

}  // namespace

void RegisterPlayCommand(CLI::App& app) {
    auto o = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand("play", "The level bot plays one level through the real game");
    o->lab.AddTo(*play);
    play->add_option("--level", o->level, "Level number")->required();
    play->add_option("--seed", o->seed, "Seed of the game's draws and the bot's (default 1)");
    play->add_option("--log", o->logPath, "Write every event as JSON lines to FILE (- for stdout)");
    play->callback([o] { Guarded("play", [&] { Play(*o); }); });
}

}  // namespace tp::cli
