// Terse static accessors to the game data controller.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_data/GameData.h"

namespace tp {

class Component;

namespace Helper {
extern bool isPlayingShake;

inline GameData* GD() { return GameData::instance; }
// The player record, as a copy; PD(record) replaces it whole.
PlayerData PD();
void PD(const PlayerData& record);
AdManager* AB();
// The saved level of the current mode: lvC for Classic, otherwise lv.
int32_t CurrentSaveLv();
void CurrentSaveLv(int32_t level);
// The current mode's catalogue array.
std::optional<std::vector<LevelUnitData>>& CurrentLevelData();
RoutineHandle DW(float delay, std::function<void()> act, Component* hostObj = nullptr, bool isRealTime = false);
RoutineHandle DE(std::function<bool()> exist, std::function<void()> act);
// The board controller of the current mode, or nullptr.
Component* GetCurrentTileContainer();
// Runs a vibration action when vibration is on; with cool-down at most once per 0.1 s.
void PlayShakeAct(const std::function<void()>& act, bool isCoolDown);
std::string GetLevelDataPath();
std::string GetLevelDataPath2();
std::string GetPlayerSaveDataPath();
}  // namespace Helper

}  // namespace tp
