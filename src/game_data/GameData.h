// The process-wide game data controller: one instance for the whole run. It loads both level catalogues and
// the player record when it wakes, holds the state of the level being played, plays music and sound effects,
// loads tile sets from their archives on demand, runs delayed and conditional actions for everybody, and
// saves the record when the app goes to the background or quits during a level.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "board/TileSet.h"
#include "game_data/GameTypes.h"
#include "game_data/GeneratorTables.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerData.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"

namespace tp {

class AudioSource;
class GameObject;
class GameUI;
class GameTutorial;
class AdManager;
class PlayerRecordStore;
class TileSetArchive;
class Tween;

class GameData : public Component {
public:
    static GameData* instance;

    static constexpr int32_t TILE_SET_COUNT = 19;
    // From this level on a tile set's faces are dealt in a random order of their own (a random selection).
    static constexpr int32_t FIRST_SHUFFLED_FACES_LEVEL = 21;
    // The largest tile area the level editor sets, without the border ring.
    static constexpr int32_t TILE_MAX_ROW = LevelCatalogue::kEditorMaxTiles;
    static constexpr int32_t TILE_MAX_COLUMN = LevelCatalogue::kEditorMaxTiles;
    // Board width in local units from which the tile size is computed; the Link setup sets 1250.
    static int32_t tileSizeFactor;

    // ---- Scene data
    std::optional<std::string> levelTextAsset;         // built-in Link catalogue text
    std::optional<std::string> levelTextAssetClassic;  // built-in Classic catalogue text
    AudioSource* bgmAudioSouce = nullptr;              // the background music player
    // Loads the music clip; called the first time the music is switched on, so that a player who keeps it off
    // (the default) never waits for it to be read and decoded, nor, where the asset supply fetches it, for it
    // to be downloaded. Set up with the scene.
    std::function<AudioClipPtr()> musicLoader;
    GameObject* audioSources = nullptr;  // one child audio source per sound effect, named after it
    // Decodes the clip of the sound effect `name` for its audio source that has none yet; called the first
    // time the effect plays, so that the start does not decode every effect before the first board (the ten
    // took a throttled phone's browser 0.1 s). Set up with the scene.
    std::function<AudioClipPtr(const std::string& name)> soundLoader;
    GeneratorTables tables;              // levelTypes, movements, movementsClassic
    GameTutorial* gameTutorial = nullptr;
    AdManager* adManager = nullptr;

    // ---- State
    LevelCatalogue catalogues;  // levelData (Link) and levelDataClassic
    GameMode gameMode = GameMode::Classic;
    bool isEditorMode = false;
    int32_t currentLvIndex = 0;
    LevelUnitData currentLevelUnitData;
    int32_t currentTileTotalCnt = 0;
    int32_t currentBombCnt = 0;
    int32_t currentLevelTime = 0;
    int32_t currentLevelMaxTime = 0;
    int32_t currentLevelStar = 0;
    int32_t currentSet = 0;
    int32_t currentLvBombTime = 45;
    int32_t tileMoveDirection = 0;
    GameState currentGameState = GameState::normal;
    PlayerData currentPlayerData;
    bool isCurrentLvRevive = false;
    GameUI* gameUI = nullptr;
    int32_t currentLvCareTime = 0;
    float tileMoveChance = 0;
    int32_t currenGetSetIndex = -1;
    std::optional<TileSet> currentLoadSet;
    std::map<int32_t, std::shared_ptr<TileSetArchive>> currentSetAbsDic;
    std::shared_ptr<TileSetArchive> currentSetAb;
    bool isPlayingSound = false;
    // A save reached neither the preferences store nor the file this run; the player has been told once.
    bool isSaveNoticeShown = false;
    // The record was loaded from storage this run (or found absent). Until it is, nothing is saved, so that
    // a record that failed to load is never replaced by a fresh one.
    bool isRecordLoaded = false;

    // ---- Catalogues and record
    void LoadLevelData(GameMode currentGameMode);
    LevelUnitData GetCurrentLevelUnitData();
    void SetCurrenLevelUnitData(const LevelUnitData& levelUnitData);
    void SaveLevelData() {}
    void LoadPlayerData();
    // Writes the record to both locations; when neither keeps it (a file in a folder that lives in memory
    // does not; nor is a record saved that did not load this run) the player is told, once per run, that
    // progress cannot be saved, and play goes on.
    void SavePlayerData();

    // ---- Sound and music
    void PlaySound(const std::string& soundStr, float volume, bool isCoolDown);
    void PlayButtonSound();
    void RefreshBGMSetting();
    void StartBGM();
    void PauseBGM();
    void ChangeBGM();

    // ---- Tile sets: the set of currentSet, loaded on demand; nullptr when its archive is missing. Where
    // sets are fetched on demand (the engine's asset supply) and that one is not here yet, it is asked for
    // and the first set at hand after it, other than the one on screen, is shown instead (currentSet then
    // names that one): never a board without faces, and never a switch that changes nothing.
    TileSet* GetCurrentTileSetSpArr();
    // The tile set (1 .. 19) that `level` of `mode` deals, when the catalogue holds that level and names one
    // set; nullopt for a level not generated yet (generating draws random numbers) or a set drawn at random.
    std::optional<int32_t> TileSetOfLevel(GameMode mode, int32_t level);
    // Asks the asset supply for TileSetOfLevel's set unless it is at hand, so that it is there when the level
    // starts.
    void PrefetchTileSet(GameMode mode, int32_t level);

    // ---- Delayed and conditional actions, hosted by `hostObj` or by this object.
    RoutineHandle DoActionWithDelay(float delay, std::function<void()> act, Component* hostObj = nullptr,
                                    bool isRealTime = false);
    RoutineHandle DoActionAfterExist(std::function<bool()> exist, std::function<void()> act);

    // Reports an error to the crash reporter and the log; it goes no further.
    void ReportError(const std::string& what);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

private:
    // The audio source of the sound effect `name`, its clip decoded through soundLoader if it has none yet;
    // nullptr, and the error reported, when there is no such effect.
    AudioSource* EffectSource(const std::string& name);
    void FadeMusic(float to);
    // The music clip through musicLoader. Where the asset supply has not fetched the music yet, it is asked
    // for and the music starts once it arrives (if still switched on); a failed fetch leaves it silent, with
    // one warning, and the game plays on.
    void LoadMusic();
    // `wanted` when the asset supply has it (or there is none); else the first set at hand after it that is
    // not the one on screen (currenGetSetIndex), and that one only when no other is at hand.
    int32_t SetAtHand(int32_t wanted);
    bool CurrentBoardActive() const;
    PlayerRecordStore& RecordStore();
    std::shared_ptr<int> bgmTweenTag_ = std::make_shared<int>(0);
    RoutineHandle musicWait_;  // waits for the music the asset supply fetches
    // One store for the run: it remembers what the preferences entry holds between saves.
    std::shared_ptr<PlayerRecordStore> recordStore_;
};

}  // namespace tp
