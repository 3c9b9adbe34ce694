/*
 * Brings up the game's shared state and then serves it to the other subsystems. Awake claims the
 * instance pointer and loads the catalogues and the player record; Start, which relies on that
 * record, sets up the frame rate, analytics and music. Level lookups follow gameMode and
 * currentLvIndex, while sound and music follow the switches in currentPlayerData at the moment of
 * each call. Work that has to wait, such as the sound cool-down or a music download, runs as a
 * routine through the two action helpers near the end.
 */
#include "game_data/GameData.h"

#include <algorithm>

#include "game_data/Helper.h"
#include "game_data/MotionSetting.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/assets/AssetSupply.h"
#include "platform/assets/TileSetArchive.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "screens/GameUI.h"

namespace tp {

GameData* GameData::instance = nullptr;
int32_t GameData::tileSizeFactor = 1200;

namespace {
// The fallback is static so that repeated calls reach the same object; it holds values for this
// run only.
Preferences& PreferencesOf(Engine& engine) {
    static MemoryPreferences fallback;  // only when a front end gave no store
    return engine.preferences() ? *engine.preferences() : fallback;
}
}  // namespace

// ---------------------------------------------------------------- start-up

void GameData::Awake() {
    // A second instance destroys its own object and returns before loading anything, so the state
    // of the first stays in use.
    if (instance && instance != this) {
        engine().Destroy(gameObject());
        return;
    }
    instance = this;
    Helper::isPlayingShake = false;
    gameObject()->dontDestroyOnLoad = true;
    Log::SetEnabled(false);
    if (Services* s = engine().services(); s && s->vibration) s->vibration->Init();
    currentLvIndex = 1;
    // A load that fails (out of memory, any error) costs its own part only: a catalogue then has no levels
    // (each reads as the empty record, as without any catalogue), and a record that did not load is never
    // saved over the stored one.
    for (GameMode mode : {GameMode::Classic, GameMode::Link}) {
        try {
            LoadLevelData(mode);
        } catch (const std::exception& e) {
            // Load may have thrown part way, so whatever it left behind is dropped.
            catalogues.CurrentLevelData(mode).reset();
            ReportError(std::string("loading a level catalogue failed: ") + e.what());
        }
    }
    try {
        LoadPlayerData();
    } catch (const std::exception& e) {
        // Start reads the music switch from this record, so it must be usable even now.
        // isRecordLoaded stays false, which keeps SavePlayerData away from the store unless a
        // later LoadPlayerData succeeds.
        currentPlayerData = PlayerData::Fresh();
        currentPlayerData.openCnt = 1;
        isRecordLoaded = false;
        ReportError(std::string("loading the player record failed (") + e.what() +
                    "); playing on without saving, so the stored record stays as it is");
    }
    MotionSetting::Load(engine().preferences());
}

void GameData::Start() {
    engine().application().targetFrameRate = engine().screen().refreshRate;
    engine().application().neverSleep = true;
    if (Services* s = engine().services(); s && s->analytics) {
        Analytics* analytics = s->analytics.get();
        // The callback may run after Start has returned, so it captures the pointer by value; a
        // reference to the local would dangle.
        analytics->CheckDependencies([analytics](DependencyStatus status) {
            if (status == DependencyStatus::Available)
                analytics->SetCollectionEnabled(true);
            else
                Log::Error(std::string("analytics dependencies not available: ") +
                           DependencyStatusName(status));
        });
    }
    RefreshBGMSetting();
}

void GameData::OnDestroy() {
    // The check keeps a duplicate, which Awake destroys, from clearing the pointer to the instance
    // in use.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- catalogues and record

void GameData::LoadLevelData(GameMode currentGameMode) {
    const auto& builtIn = currentGameMode == GameMode::Classic ? levelTextAssetClassic : levelTextAsset;
    // This is a view into the member string, not a copy, so that string must stay unchanged while
    // Load runs. Without a built-in text it stays nullopt.
    std::optional<std::string_view> text;
    if (builtIn) text = *builtIn;
    catalogues.Load(currentGameMode,
                    LevelCatalogue::FilePath(currentGameMode, engine().folders().persistentDataPath), text);
}

// Each call looks the level up again and overwrites currentLevelUnitData, so a change made to that
// member alone is lost; SetCurrenLevelUnitData puts one into the catalogue.
LevelUnitData GameData::GetCurrentLevelUnitData() {
    // The editor shows a record as it stands; play never gets a level that cannot be dealt.
    currentLevelUnitData = isEditorMode ? catalogues.Lookup(gameMode, currentLvIndex, tables,
                                                            currentPlayerData.randomSetPoolList)
                                        : catalogues.LookupPlayable(gameMode, currentLvIndex, tables,
                                                                    currentPlayerData.randomSetPoolList);
    return currentLevelUnitData;
}

void GameData::SetCurrenLevelUnitData(const LevelUnitData& levelUnitData) {
    catalogues.Store(gameMode, currentLvIndex, levelUnitData);
}

// The store is built on first use. Its error callback captures this, so the store must not outlive
// the component in use elsewhere.
PlayerRecordStore& GameData::RecordStore() {
    if (!recordStore_)
        recordStore_ = std::make_shared<PlayerRecordStore>(
            PreferencesOf(engine()), engine().folders().persistentDataPath,
            [this](const std::string& what) { ReportError(what); });
    return *recordStore_;
}

void GameData::LoadPlayerData() {
    // Cleared first so that an exception from Load leaves it false; it turns true only after the
    // record has been assigned.
    isRecordLoaded = false;
    currentPlayerData = RecordStore().Load();
    isRecordLoaded = true;
}

void GameData::SavePlayerData() {
    // A record that did not load skips the store but still reaches the notice below, so the player
    // learns that progress is not kept.
    if (!isRecordLoaded) Log::Warning("player record: not saved, it did not load this run");
    if (isRecordLoaded) {
        const PlayerRecordStore::SaveResult saved = RecordStore().Save(currentPlayerData);
        // A file in a folder that lives in memory is no saved copy.
        if (saved.preferences || (saved.file && engine().folders().persistentDataKept)) return;
    }
    if (isSaveNoticeShown) return;
    isSaveNoticeShown = true;
    if (gameUI) gameUI->ShowSaveNotice();
}

void GameData::ReportError(const std::string& what) {
    engine().ReportError("game data", what);
}

// ---------------------------------------------------------------- sound and music

void GameData::PlaySound(const std::string& soundStr, float volume, bool isCoolDown) {
    if (!currentPlayerData.isSoundOn) return;
    // Only callers that pass isCoolDown are held back, but any sound that gets past here starts
    // the cool-down. Each start has its own timer: with sounds at 0 and 0.006 s, the second
    // without isCoolDown, the first timer already clears the flag at 0.01 s.
    if (isPlayingSound && isCoolDown) return;
    isPlayingSound = true;
    DoActionWithDelay(0.01f, [this] { isPlayingSound = false; });
    // A volume of 0 or less does not mute the effect; it selects the source's own volume.
    if (AudioSource* source = EffectSource(soundStr)) source->PlayClipOnceAt(volume > 0 ? volume : source->volume);
}

// Leaves isPlayingSound alone, so a click is heard during another sound's cool-down and does not
// hold back the next effect.
void GameData::PlayButtonSound() {
    if (!currentPlayerData.isSoundOn) return;
    if (AudioSource* source = EffectSource("buttonClick")) source->PlayClipOnceAt(source->volume);
}

AudioSource* GameData::EffectSource(const std::string& name) {
    GameObject* child = audioSources ? audioSources->Find(name) : nullptr;
    AudioSource* source = child ? child->GetComponent<AudioSource>() : nullptr;
    // The clip is kept on the source, so a successful decode happens once per effect, while a
    // failed one is tried again at the next play.
    if (source && !source->clip && soundLoader) source->clip = soundLoader(name);
    if (!source || !source->clip) {
        ReportError("no sound named '" + name + "'");
        return nullptr;
    }
    return source;
}

void GameData::FadeMusic(float to) {
    if (!bgmAudioSouce) return;
    // A fade still running is ended first, or two tweens would set the same volume. If StartBGM
    // follows PauseBGM after half a second, only the fade towards 0.45 goes on.
    TweenManager::Current().KillTarget(bgmAudioSouce);
    DOVolume(*bgmAudioSouce, to, 1.0f);
}

void GameData::RefreshBGMSetting() {
    if (!bgmAudioSouce) return;
    if (!currentPlayerData.isMusicOn) {
        bgmAudioSouce->Stop();
    } else {
        // LoadMusic may return without a clip when the music has to be fetched. The fade starts
        // all the same, and the waiting routine calls Play once the clip is there.
        if (!bgmAudioSouce->clip) LoadMusic();
        bgmAudioSouce->Play();
        StartBGM();
    }
}

void GameData::LoadMusic() {
    if (!musicLoader) return;
    AssetSupply* supply = engine().assetSupply();
    if (!supply || supply->MusicAvailable()) {
        bgmAudioSouce->clip = musicLoader();
        return;
    }
    supply->RequestMusic();
    // Switching the music off and on during a fetch comes through here again; one wait is enough.
    if (musicWait_.Running()) return;
    musicWait_ = DoActionAfterExist(
        [this] {
            AssetSupply* now = engine().assetSupply();
            // A failed fetch must end the wait too, or the routine would keep polling and the
            // check on musicWait_ would block a retry.
            return !now || now->MusicAvailable() || now->MusicFetchFailed();
        },
        [this] {
            AssetSupply* now = engine().assetSupply();
            if (now && !now->MusicAvailable()) {
                Log::Warning(
                    "music: it could not be fetched; it stays silent (switching it on again retries)");
                return;
            }
            // Another RefreshBGMSetting may have loaded the clip between its arrival and this
            // call.
            if (!bgmAudioSouce || bgmAudioSouce->clip) return;
            bgmAudioSouce->clip = musicLoader();
            // It plays at the volume the fades left it at (silent while the level clock is stopped).
            if (currentPlayerData.isMusicOn && bgmAudioSouce->clip) bgmAudioSouce->Play();
        });
}

void GameData::StartBGM() {
    if (currentPlayerData.isMusicOn) FadeMusic(0.45f);
}

void GameData::PauseBGM() {
    if (currentPlayerData.isMusicOn) FadeMusic(0.0f);
}

void GameData::ChangeBGM() {
    if (bgmAudioSouce) bgmAudioSouce->Stop();
    RefreshBGMSetting();
}

// ---------------------------------------------------------------- tile sets

TileSet* GameData::GetCurrentTileSetSpArr() {
    // Asking for the same set again neither reads the archive nor deals a new random order. A
    // failed load has its index remembered as well, so that set gives nullptr until a different
    // one has been asked for.
    if (currentSet == currenGetSetIndex) return currentLoadSet ? &*currentLoadSet : nullptr;
    // A set beyond the last is replaced by a random one; so is a negative one, which a catalogue file may
    // hold.
    if (currentSet > TILE_SET_COUNT - 1 || currentSet < 0) currentSet = Random::Range(0, TILE_SET_COUNT);
    // SetAtHand may choose another set. Its answer is written back to currentSet before being
    // remembered, so that the check at the top matches on the next call.
    currentSet = SetAtHand(currentSet);
    currenGetSetIndex = currentSet;
    // Archives are numbered from 1 while currentSet counts from 0: set 4 is archive 5.
    int32_t n = currentSet + 1;
    auto it = currentSetAbsDic.find(n);
    if (it != currentSetAbsDic.end()) {
        currentSetAb = it->second;
    } else {
        currentSetAb = std::shared_ptr<TileSetArchive>(TileSetArchive::Open(engine().folders().assetPath, n));
        if (currentSetAb) currentSetAbsDic[n] = currentSetAb;
    }
    // Emptied before the checks below, so that a failure cannot leave the previous set's faces
    // under the new index.
    currentLoadSet.reset();
    if (!currentSetAb) {
        ReportError("tile set " + std::to_string(n) + " is missing");
        return nullptr;
    }
    auto faces = currentSetAb->LoadFaces();
    if (!faces) {
        ReportError("tile set " + std::to_string(n) + " cannot be read");
        return nullptr;
    }
    currentLoadSet = TileSet{std::move(*faces)};
    if (currentLvIndex >= FIRST_SHUFFLED_FACES_LEVEL) {
        // A random selection of the set's faces: each face gets a random key.
        std::vector<std::pair<float, SpritePtr>> keyed;
        for (auto& sprite : currentLoadSet->tileSpArr) keyed.emplace_back(Random::Range(0.0f, 1.0f), sprite);
        // Sorting by the random keys shuffles the faces: keys 0.7, 0.2 and 0.5 for faces A, B and
        // C give the order B, C, A.
        std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) currentLoadSet->tileSpArr[i] = keyed[i].second;
    }
    // The pointer leads into currentLoadSet, so callers must not keep it across a call that loads
    // another set.
    return &*currentLoadSet;
}

int32_t GameData::SetAtHand(int32_t wanted) {
    AssetSupply* supply = engine().assetSupply();
    if (!supply || supply->TileSetAvailable(wanted + 1)) return wanted;
    // Asked for even though another set may be shown now, so that it can be at hand later.
    supply->RequestTileSet(wanted + 1);
    // The set on screen is shown again only when no other is at hand: after a switch-set prop it would look
    // as if the prop did nothing.
    int32_t onScreen = -1;
    // The search wraps round and stops short of the wanted set itself: for 17 it tries 18, 0, 1
    // and so on up to 16.
    for (int32_t step = 1; step < TILE_SET_COUNT; ++step) {
        const int32_t other = (wanted + step) % TILE_SET_COUNT;
        if (!supply->TileSetAvailable(other + 1)) continue;
        if (other == currenGetSetIndex) {
            onScreen = other;
            continue;
        }
        Log::Warning("tile set " + std::to_string(wanted + 1) + " is not here yet; showing set " +
                     std::to_string(other + 1));
        return other;
    }
    if (onScreen >= 0) return onScreen;
    return wanted;  // nothing at hand at all: the missing set is reported below
}

// The level is used directly as an index into the catalogue, and the result is an archive number:
// assetType 0 gives 1 and 18 gives 19. Values outside that range give nullopt, because
// GetCurrentTileSetSpArr draws their set only when it is needed.
std::optional<int32_t> GameData::TileSetOfLevel(GameMode mode, int32_t level) {
    const std::optional<std::vector<LevelUnitData>>& catalogue = catalogues.CurrentLevelData(mode);
    if (!catalogue || level < 0 || static_cast<size_t>(level) >= catalogue->size()) return std::nullopt;
    const int32_t set = (*catalogue)[static_cast<size_t>(level)].assetType;
    if (set < 0 || set >= TILE_SET_COUNT) return std::nullopt;
    return set + 1;
}

void GameData::PrefetchTileSet(GameMode mode, int32_t level) {
    AssetSupply* supply = engine().assetSupply();
    if (!supply) return;
    if (std::optional<int32_t> set = TileSetOfLevel(mode, level); set && !supply->TileSetAvailable(*set))
        supply->RequestTileSet(*set);
}

// ---------------------------------------------------------------- delayed actions

RoutineHandle GameData::DoActionWithDelay(float delay, std::function<void()> act, Component* hostObj,
                                          bool isRealTime) {
    Component* host = hostObj ? hostObj : this;
    // Without an action nothing is started, and the caller gets a default handle.
    if (!host || !act) return {};
    return host->StartRoutine(DelayedAction(delay, isRealTime, std::move(act)));
}

RoutineHandle GameData::DoActionAfterExist(std::function<bool()> exist, std::function<void()> act) {
    if (!exist || !act) return {};
    return StartRoutine(ConditionalAction(std::move(exist), std::move(act)));
}

// ---------------------------------------------------------------- app notifications

bool GameData::CurrentBoardActive() const {
    // A board that is disabled or inactive does not count, so pausing or quitting outside a level
    // saves nothing from here.
    Component* board = Helper::GetCurrentTileContainer();
    return board && board->isActiveAndEnabled();
}

void GameData::OnApplicationPause(bool pause) {
    // The notification also comes with false when the app returns, and that needs no save.
    if (pause && CurrentBoardActive()) SavePlayerData();
}

void GameData::OnApplicationQuit() {
    if (CurrentBoardActive()) SavePlayerData();
}

}  // namespace tp
