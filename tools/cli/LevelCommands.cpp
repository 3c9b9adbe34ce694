// tilepath-cli level / levels: level records looked up as the game does, generating beyond the end of
// the catalogue with the built-in generator tables and the player record's tile-set pool.
//
//   tilepath-cli level  --mode link|classic --level N        [--data-dir DIR] [--seed S]
//   tilepath-cli levels --mode link|classic --from A --to B  [--data-dir DIR] [--seed S]
//
// Each record is printed as one JSON object with all seven keys read through the accessors. Without
// --data-dir only the built-in catalogues and a fresh player record are used. Nothing is saved.
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "Commands.h"
#include "DataOptions.h"
#include "game_data/GeneratorTables.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerRecordStore.h"
#include "game_data/StartUp.h"

namespace tp::cli {

namespace {

struct LevelOptions {
    DataOptions data;
    GameMode mode = GameMode::Link;
    int32_t from = 1;
    int32_t to = 1;
};

void AddMode(CLI::App& command, LevelOptions& o) {
    const std::map<std::string, GameMode> modes{{"link", GameMode::Link}, {"classic", GameMode::Classic}};
    command.add_option("--mode", o.mode, "Play mode: link or classic")
        ->required()
        ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case));
}

void PrintLevels(const std::string& command, const LevelOptions& o) {
    Prepare(command, o.data);
    if (o.from < 0 || o.to < o.from)
        Fail(command, "levels must satisfy 0 <= from <= to (got " + std::to_string(o.from) + " to " +
                          std::to_string(o.to) + ")");
    if (o.to > LevelCatalogue::kMaxLevelNumber)
        Fail(command, "level " + std::to_string(o.to) + " is beyond the last level " +
                          std::to_string(LevelCatalogue::kMaxLevelNumber));

    // The game's start-up: both catalogues, then the player record (for its tile-set pool).
    LevelCatalogue catalogue;
    LoadCatalogues(catalogue, o.data.dataDir);
    PlayerData record = LoadRecordReadOnly(o.data);
    const GeneratorTables& tables = GeneratorTables::BuiltIn();
    std::string out;
    for (int32_t n = o.from; n <= o.to; ++n) {
        out += LevelDocument::DescribeLevel(
            catalogue.LookupPlayable(o.mode, n, tables, record.randomSetPoolList));
        out += '\n';
    }
    std::cout << out << std::flush;
}

}  // namespace

void RegisterLevelCommands(CLI::App& app) {
    auto level = std::make_shared<LevelOptions>();
    CLI::App* one = app.add_subcommand("level", "Print the record of one level as the game looks it up");
    AddMode(*one, *level);
    one->add_option("--level", level->from, "Level number")->required();
    level->data.AddTo(*one);
    one->callback([level] {
        Guarded("level", [&] {
            LevelOptions o = *level;
            o.to = o.from;
            PrintLevels("level", o);
        });
    });

    auto range = std::make_shared<LevelOptions>();
    CLI::App* many =
        app.add_subcommand("levels", "Print the records of levels A to B, one JSON object a line");
    AddMode(*many, *range);
    many->add_option("--from", range->from, "First level number")->required();
    many->add_option("--to", range->to, "Last level number")->required();
    range->data.AddTo(*many);
    many->callback([range] { Guarded("levels", [&] { PrintLevels("levels", *range); }); });
}

}  // namespace tp::cli
