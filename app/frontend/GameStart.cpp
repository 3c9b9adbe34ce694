/*
 * Takes the engine from seeding to the first screen, in steps that each front end calls itself.
 * Preferences, services and callbacks are handed over first, then keys, scenes and font. GameEntry
 * is asked after frames and acts once, when the scene named Game is current.
 */
#include "GameStart.h"

#include "FrontEnd.h"
#include "Keys.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/services/Services.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/GameTexts.h"
#include "screens/LanguageChoice.h"
#include "screens/LevelEditorKey.h"

namespace tp {

void SeedRandom(std::optional<uint64_t> seed) {
    if (seed)
        Random::Seed(*seed);
    else
        Random::Unseed();
}

void ConnectEngine(Engine& engine, Services& services, Preferences& preferences,
                   const std::string& language) {
    // The player's own choice of language outranks the system's.
    GameTexts::Install(*services.localization, LanguageChoice::StartLanguage(&preferences, language));
    engine.SetPreferences(&preferences);
    engine.SetServices(&services);
    // Both callbacks below keep this pointer, so the services must outlive their last call.
    // Executor and reporter are looked up at each call and may be null.
    Services* s = &services;
    engine.SetMainThreadPump([s] {
        if (s->executor) s->executor->RunPending();
    });
    engine.SetErrorReporter([s](const std::string& what) {
        if (s->crashReporter) s->crashReporter->ReportError(what);
    });
}

void StartScenes(Engine& engine, FrontEnd& frontEnd, const std::string& firstScene,
                 const std::string& logPrefix) {
    WireKeys(engine, frontEnd);
    RegisterScenes(engine);
    engine.LoadScene(firstScene);
    if (auto font = SceneAssets::FontBytes())
        frontEnd.LoadFontForFirstDraw(std::move(*font));
    else
        Log::Warning(logPrefix + ": no font in the start archive; texts are not drawn");
}

void GameEntry::AfterFrame(Engine& engine) {
    if (!pending_ || engine.currentSceneName() != "Game") return;
    pending_ = false;
    if (screen_.levelEditor) ShowLevelEditorButton(engine);
    GameMode mode = screen_.mode.value_or(GameMode::Link);
    // The mode is set before the save because CurrentSaveLv is given only the level.
    if (screen_.level && GameData::instance) {
        GameData::instance->gameMode = mode;
        Helper::CurrentSaveLv(*screen_.level);
    }
    GameObject* menu = engine.FindObject("MainMenu");
    // A level without a mode, say 12, still opens the board, in Link. With neither asked for, a
    // main menu that has children is left as it stands.
    if (screen_.mode || screen_.level || !menu || menu->children().empty()) EnterGameScreen(engine, mode);
}

}  // namespace tp
