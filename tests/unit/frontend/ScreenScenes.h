// The game's screens the renderer tests draw: the main menu, the tutorial's cover, a full board, a burning
// bomb, a Classic board and the pause panel, each reached from the "Game" scene's first frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/BoardController.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "testing/Headless.h"

namespace tp::render {

struct Scene {
    const char* name;
    std::function<void(Headless&)> enter;
};

inline void EnterBoard(Headless& headless, GameMode mode, int32_t level) {
    GameData::instance->gameMode = mode;
    Helper::CurrentSaveLv(level);
    EnterGameScreen(headless.engine(), mode);
    headless.Step(1.5f);
}

inline const Scene kScenes[] = {
    {"main menu", [](Headless& h) { h.Step(0.5f); }},
    {"Link level 1 tutorial", [](Headless& h) { EnterBoard(h, GameMode::Link, 1); }},
    {"Link level 6 board", [](Headless& h) { EnterBoard(h, GameMode::Link, 6); }},
    {"Link level 42 bomb", [](Headless& h) { EnterBoard(h, GameMode::Link, 42); }},
    {"Classic level 3 board", [](Headless& h) { EnterBoard(h, GameMode::Classic, 3); }},
    {"Link level 6 paused",
     [](Headless& h) {
         EnterBoard(h, GameMode::Link, 6);
         if (auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer()))
             board->PauseBtnClick();
         h.Step(1.0f);
     }},
};

// The "Game" scene at `width` x `height` pixels brought to `scene`, the archives open while it lives.
struct ScreenAt {
    ScreenAt(const Scene& scene, int width, int height, const std::string& assetPath) {
        HeadlessOptions options;
        options.seed = 5;
        options.assetPath = assetPath;
        options.screenWidth = width;
        options.screenHeight = height;
        headless = std::make_unique<Headless>(options);
        SceneAssets::Open(assetPath);
        RegisterScenes(headless->engine());
        headless->LoadScene("Game");
        headless->StepFrame();
        scene.enter(*headless);
    }
    ~ScreenAt() { SceneAssets::Close(); }
    Engine& engine() { return headless->engine(); }
    std::unique_ptr<Headless> headless;
};

}  // namespace tp::render
