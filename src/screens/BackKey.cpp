/*
 * Finds the pause button through the GameData instance and queues a press of it; without game
 * data, a HUD or an active game screen the key does nothing.
 */
#include "screens/BackKey.h"

#include "game_data/GameData.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "screens/GameUI.h"

namespace tp {

Button* BackControl(Engine&) {
    const GameData* gd = GameData::instance;
    const GameUI* ui = gd ? gd->gameUI : nullptr;
    if (!ui || !ui->pauseBtn || !ui->gameSceneObj || !ui->gameSceneObj->activeInHierarchy()) return nullptr;
    return ui->pauseBtn;
}

void PressBackKey(Engine& engine) {
    if (Button* control = BackControl(engine)) engine.input().QueueButtonPress(control->RefTo(control));
}

}  // namespace tp
