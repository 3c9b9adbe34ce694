/*
 * Builds the start-up data by value: LoadCatalogues fills the catalogue in place, then a temporary
 * record store, alive for one Load, supplies the player record.
 */
#include "game_data/StartUp.h"

#include "game_data/PlayerRecordStore.h"

namespace tp {

void LoadCatalogues(LevelCatalogue& catalogue, const std::optional<std::string>& persistentDataPath) {
    for (GameMode mode : {GameMode::Classic, GameMode::Link}) {
        const std::string file =
            persistentDataPath ? LevelCatalogue::FilePath(mode, *persistentDataPath) : std::string();
        catalogue.Load(mode, file, LevelCatalogue::BuiltInText(mode));
    }
}

StartUpData LoadAtStartUp(const std::string& persistentDataPath, Preferences& preferences,
                          const ErrorReporter& reportError) {
    StartUpData data;
    LoadCatalogues(data.catalogue, persistentDataPath);
    // The store takes its default ReadWrite access, so this load also keeps unreadable texts
    // aside.
    data.playerData = PlayerRecordStore(preferences, persistentDataPath, reportError).Load();
    return data;
}

}  // namespace tp
