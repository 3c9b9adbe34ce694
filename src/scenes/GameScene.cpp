// The "Game" scene: built in the order its components must wake (the game data controller first, so the HUD
// finds it when it registers).
#include <string>

#include "game_data/BuiltInLevels.h"
#include "game_data/GameData.h"
#include "game_data/GeneratorTables.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Renderers.h"
#include "scenes/LevelEditorScene.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "scenes/TutorialScene.h"
#include "screens/GameStage.h"
#include "screens/GameUI.h"
#include "screens/Start.h"

namespace tp {

namespace {
// Each entry becomes a child of "AudioSources" that carries the entry's own name and one
// AudioSource, so a sound added here gets its source with no other change in this function.
const char* const kSoundNames[] = {"buttonClick", "tileClick", "tileClear", "tileShake", "shuffle",
                                   "hint",        "switchSet", "scored",    "win",       "lose"};

GameData* BuildGameData(Engine& engine) {
    GameObject* o = engine.CreateObject("GameData");
    auto* gd = o->AddComponent<GameData>();
    gd->levelTextAsset = std::string(BuiltInLevels::LinkCatalogueText());
    gd->levelTextAssetClassic = std::string(BuiltInLevels::ClassicCatalogueText());
    gd->tables = GeneratorTables::BuiltIn();
    GameObject* sources = engine.CreateObject("AudioSources", o);
    for (const char* name : kSoundNames) {
        auto* source = engine.CreateObject(name, sources)->AddComponent<AudioSource>();
        source->volume = 0.8f;
    }
    gd->audioSources = sources;
    gd->soundLoader = [](const std::string& name) { return SceneAssets::Sound(name); };  // at its first play
    auto* bgm = engine.CreateObject("BGM", o)->AddComponent<AudioSource>();
    gd->musicLoader = [] { return SceneAssets::Music(); };  // read when the music is first switched on
    bgm->loop = true;
    // The music source starts silent, and nothing in this function loads a clip or raises the
    // volume.
    bgm->volume = 0;
    gd->bgmAudioSouce = bgm;
    return gd;
}

// Fills one SceneContext step by step and hands it to the builders at the end, which take their
// parents and shared objects from it. A field must therefore be set before the first builder that
// reads it.
void BuildGame(Engine& engine) {
    // assign replaces the engine's whole list, so building the scene again does not add the layers
    // twice.
    engine.sortingLayers().assign(std::begin(kSortingLayers), std::end(kSortingLayers));
    SceneContext ctx{engine};
    ctx.gameData = BuildGameData(engine);
    // The camera takes its scale from the interface scaler beside it; the screen fit sets the scaler.
    GameObject* cameraObj = engine.CreateObject("Main Camera");
    auto* scaler = cameraObj->AddComponent<CanvasScaler>();
    cameraObj->AddComponent<Camera>();
    ctx.screenFit = cameraObj->AddComponent<GameStage>();
    ctx.screenFit->canvasScaler = scaler;

    GameObject* ui = engine.CreateObject("GameUI");
    ctx.gameUI = ui->AddComponent<GameUI>();
    ctx.gameSceneObj = engine.CreateObject("GameScreen", ui);
    // The game screen starts hidden while the menu object stays active. The stage and the HUD
    // canvas are its children, so EnterGameScreen reveals both with a single SetActive.
    ctx.gameSceneObj->SetActive(false);
    ctx.gameStage = engine.CreateObject("GameStage", ctx.gameSceneObj);
    ctx.hudCanvas = engine.CreateObject("HudCanvas", ctx.gameSceneObj);
    auto* hud = ctx.hudCanvas->AddComponent<Canvas>();
    hud->sortingLayer = "UI";
    ctx.mainSceneObj = engine.CreateObject("MainMenu", ui);
    ctx.popupCanvas = engine.CreateObject("PopupCanvas", ui);
    auto* popup = ctx.popupCanvas->AddComponent<Canvas>();
    popup->sortingLayer = "Popup";
    ctx.gameUI->gameSceneObj = ctx.gameSceneObj;
    ctx.gameUI->mainSceneObj = ctx.mainSceneObj;
    ctx.gameUI->gameStage = ctx.gameStage;
    ctx.gameUI->useForConvert = ctx.hudCanvas;
    ctx.screenFit->gameUI = ctx.gameUI;

    // The boards are created under ctx.gameStage and keep ctx.gameUI, which in turn receives
    // pointers to both. Run any earlier, this would pass null for them.
    BuildBoards(ctx);
    BuildHud(ctx);
    BuildPanels(ctx);
    BuildTutorial(ctx);
    BuildLevelEditor(ctx);
    BuildMainMenu(ctx);
    BuildServices(ctx);
}
}  // namespace

// Adds to the list held by the stage, not to the context, which is why it can be const. Without a
// stage or an object it does nothing, and an object passed twice is listed twice.
void SceneContext::CoverWindow(GameObject* o) const {
    if (screenFit && o) screenFit->backgrounds.push_back(o);
}

void RegisterScenes(Engine& engine) {
    engine.RegisterScene("Game", BuildGame);
    engine.RegisterScene("Start", [](Engine& e) {
        // Its one component opens the shared asset archive, then goes on to the game.
        e.CreateObject("Start")->AddComponent<Start>();
    });
}

// Does nothing at all until the game data exists and has its HUD, so the mode is left unchanged in
// that case.
void EnterGameScreen(Engine& engine, GameMode mode) {
    GameData* gd = GameData::instance;
    if (!gd || !gd->gameUI) return;
    // Set before the screen is activated, so whatever wakes with it already sees the new mode.
    gd->gameMode = mode;
    if (gd->gameUI->mainSceneObj) gd->gameUI->mainSceneObj->SetActive(false);
    if (gd->gameUI->gameSceneObj) gd->gameUI->gameSceneObj->SetActive(true);
    // Comes last, once the menu is hidden and the game screen's objects are active.
    gd->gameUI->InitTheGame();
}

}  // namespace tp
