// Options shared by the level lab's subcommands (play, grade): the mode, the player model and the folder of
// built archives the game reads its tile sets from.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "DataOptions.h"
#include "PlayerModel.h"
#include "game_data/GameTypes.h"
#include "game_data/LevelCatalogue.h"

namespace tp::cli {

struct LabOptions {
    GameMode mode = GameMode::Link;
    std::string player;
    std::string assets;
    std::string levels;
    std::optional<LevelData> catalogue;  // read from --levels

    void AddTo(CLI::App& command) {
        const std::map<std::string, GameMode> modes{{"link", GameMode::Link}, {"classic", GameMode::Classic}};
        command.add_option("--mode", mode, "Play mode: link or classic")
            ->required()
            ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case));
        std::string names;
        for (const lab::PlayerModel& model : lab::PlayerModels())
            names += (names.empty() ? "" : ", ") + model.name;
        command.add_option("--player", player, "Player model: " + names)->required();
        command.add_option("--levels", levels,
                           "Catalogue under design (JSON as in assets/levels/) instead of the built-in one");
        command.add_option("--assets", assets,
                           "Folder of the built archives (default: $TILEPATH_ASSET_DIR, else this build's)");
    }

    // The model named by --player; stops the command when there is none of that name.
    const lab::PlayerModel& Model(const std::string& command) const {
        const lab::PlayerModel* model = lab::FindPlayerModel(player);
        if (!model) Fail(command, "no player model \"" + player + "\"");
        return *model;
    }

    // The catalogue of --levels, or nullptr for the built-in one; stops the command when it cannot be read.
    const LevelData* Catalogue(const std::string& command) {
        if (levels.empty()) return nullptr;
        std::ifstream in(levels, std::ios::binary);
        if (!in.is_open()) Fail(command, "cannot read the catalogue \"" + levels + "\"");
        std::ostringstream text;
        text << in.rdbuf();
        catalogue = LevelDocument::Parse(text.str());
        if (!catalogue || !catalogue->levelDataArr)
            Fail(command, "\"" + levels + "\" is not a level catalogue document");
        return &*catalogue;
    }

    // The asset folder; the tile sets decide how many faces a level shows, so a run without them would
    // grade another game: stop instead.
    std::string AssetFolder(const std::string& command) const {
        std::string dir = assets;
        if (dir.empty())
            if (const char* env = std::getenv("TILEPATH_ASSET_DIR"); env && *env) dir = env;
#ifdef TILEPATH_BUILT_ASSET_DIR
        if (dir.empty()) dir = TILEPATH_BUILT_ASSET_DIR;
#endif
        std::error_code ec;
        if (dir.empty() || !std::filesystem::exists(dir + "/sets/set1", ec))
            Fail(command, "no tile sets in \"" + dir + "\": build the assets or give --assets");
        return dir;
    }
};

inline const char* ModeName(GameMode mode) {
    return mode == GameMode::Link ? "link" : "classic";
}

}  // namespace tp::cli
