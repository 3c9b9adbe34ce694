// The game's two scenes as data: "Start" (opens the start archive, then loads "Game") and "Game" (the game
// data controller, the camera, the main menu, the game screen with its HUD, both boards and the panels).
#pragma once

#include "game_data/GameTypes.h"

namespace tp {

class Engine;
class GameData;
class GameObject;
class GameStage;
class GameUI;

// The sorting layers, back to front. "tutorial" lies above the dimming cover, so a highlighted button stays
// visible (and tappable) over it.
inline constexpr const char* kSortingLayers[] = {"Default", "Board", "Lines",    "UI",
                                                 "Stars",   "Cover", "tutorial", "Popup"};

void RegisterScenes(Engine& engine);

// What the parts of the "Game" scene share while it is built.
struct SceneContext {
    Engine& engine;
    GameData* gameData = nullptr;
    GameUI* gameUI = nullptr;
    GameObject* gameSceneObj = nullptr;  // root of the game screen (inactive until a level is entered)
    GameObject* mainSceneObj = nullptr;  // root of the main menu
    GameObject* gameStage = nullptr;     // the board area: parent of both boards
    GameObject* hudCanvas = nullptr;     // the HUD's canvas (layer "UI") under the game screen
    GameObject* popupCanvas = nullptr;   // the cover and the panels (layers "Cover" / "Popup")
    GameStage* screenFit = nullptr;      // stretches every full-screen background to the window

    // Registers an object (a background, a cover) to cover the whole window on every screen shape.
    void CoverWindow(GameObject* o) const;
};

// The parts of the "Game" scene, each in its own file of src/scenes/.
void BuildHud(SceneContext& ctx);       // top bar, bottom bar with the prop buttons, tip
void BuildBoards(SceneContext& ctx);    // both board controllers under the game stage
void BuildPanels(SceneContext& ctx);    // dimming cover and the five panels
void BuildMainMenu(SceneContext& ctx);  // the main menu
// The "How to play" panel under the main menu's popup canvas (hidden).
class HowToPlayPanel;
HowToPlayPanel* BuildHowToPlayPanel(SceneContext& ctx, GameObject* popupCanvas);
void BuildServices(SceneContext& ctx);  // the advertising manager and the consent component

// Shows the game screen of `mode` at its saved level, as the main menu's Play and Classic buttons do.
void EnterGameScreen(Engine& engine, GameMode mode);

}  // namespace tp
