/*
 * Free functions through which other code reaches the current game data controller and the
 * engine's folders. Those that need the controller fetch it anew on each call and, while there is
 * none, return a neutral value or drop the write. The path functions dereference the current
 * engine instead, so one must exist before they are called.
 */
#include "game_data/Helper.h"

#include "game_data/PlayerRecordStore.h"
#include "platform/Engine.h"
#include "screens/GameUI.h"

namespace tp::Helper {

bool isPlayingShake = false;

PlayerData PD() { return GD() ? GD()->currentPlayerData : PlayerData::Fresh(); }
void PD(const PlayerData& record) {
    if (GD()) GD()->currentPlayerData = record;
}

AdManager* AB() { return GD() ? GD()->adManager : nullptr; }

int32_t CurrentSaveLv() {
    if (!GD()) return 1;
    const PlayerData& p = GD()->currentPlayerData;
    return GD()->gameMode == GameMode::Classic ? p.lvC() : p.lv();
}

void CurrentSaveLv(int32_t level) {
    if (!GD()) return;
    PlayerData& p = GD()->currentPlayerData;
    if (GD()->gameMode == GameMode::Classic) p.lvC(level);
    else p.lv(level);
}

// Without a controller the reference binds to one static empty value, shared by all such calls, so
// callers see a null catalogue.
std::optional<std::vector<LevelUnitData>>& CurrentLevelData() {
    static std::optional<std::vector<LevelUnitData>> none;
    if (!GD()) return none;
    return GD()->catalogues.CurrentLevelData(GD()->gameMode);
}

RoutineHandle DW(float delay, std::function<void()> act, Component* hostObj, bool isRealTime) {
    if (!GD()) return {};
    return GD()->DoActionWithDelay(delay, std::move(act), hostObj, isRealTime);
}

RoutineHandle DE(std::function<bool()> exist, std::function<void()> act) {
    if (!GD()) return {};
    return GD()->DoActionAfterExist(std::move(exist), std::move(act));
}

Component* GetCurrentTileContainer() {
    if (!GD() || !GD()->gameUI) return nullptr;
    switch (GD()->gameMode) {
        case GameMode::Link: return GD()->gameUI->tileContainer;
        case GameMode::Classic: return GD()->gameUI->tileContainerClassic;
    }
    // Reached only by a mode value without a case.
    return nullptr;
}

void PlayShakeAct(const std::function<void()>& act, bool isCoolDown) {
    if (!GD() || !GD()->currentPlayerData.isShakeOn) return;
    if (isCoolDown) {
        // A call within the 0.1 s is dropped, not queued; calls without cool-down neither test nor
        // set the flag, so they run even inside that window.
        if (isPlayingShake) return;
        isPlayingShake = true;
        DW(0.1f, [] { isPlayingShake = false; });
    }
    if (act) act();
}

std::string GetLevelDataPath() {
    return LevelCatalogue::FilePath(GameMode::Link, Engine::Current()->folders().persistentDataPath);
}
std::string GetLevelDataPath2() {
    return LevelCatalogue::FilePath(GameMode::Classic, Engine::Current()->folders().persistentDataPath);
}
std::string GetPlayerSaveDataPath() {
    return Engine::Current()->folders().persistentDataPath + PlayerRecordStore::kFileName;
}

}  // namespace tp::Helper
