// What the game data controller loads when it wakes, in its order: the Classic catalogue, the Link
// catalogue (each from its file in the persistent data folder, else the built-in text), then the player
// record (preferences entry, file, fresh record) with one more app start counted.
#pragma once

#include <optional>
#include <string>

#include "game_data/ErrorReporter.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerData.h"
#include "platform/storage/Preferences.h"

namespace tp {

struct StartUpData {
    LevelCatalogue catalogue;
    PlayerData playerData;
};

// Both catalogues; without a persistent data folder only the built-in texts are read.
void LoadCatalogues(LevelCatalogue& catalogue, const std::optional<std::string>& persistentDataPath);

StartUpData LoadAtStartUp(const std::string& persistentDataPath, Preferences& preferences,
                          const ErrorReporter& reportError = {});

}  // namespace tp
