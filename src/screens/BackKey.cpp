#include "screens/BackKey.h"

#include "game_data/GameData.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/PopUp.h"
#include "popups/WayBack.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"

namespace tp {

namespace {
// The way back of the panel on top: the last shown mark, a panel's before the menu's own controls, which lie
// under every panel (the menu's settings under How to play).
Button* OpenWayBack(Engine& engine) {
    Button* top = nullptr;
    bool topInPanel = false;
    for (auto* mark : WayBack::All()) {
        GameObject* o = mark->gameObject();
        if (!o || &o->engine() != &engine || o->destroyed() || !o->activeInHierarchy()) continue;
        if (const auto& isOpen = mark->As().isOpen; isOpen && !isOpen()) continue;
        const PopUp* panel = o->GetComponentInParent<PopUp>();
        if (panel && panel->IsClosing()) continue;  // on its way out: no way back any more
        Button* button = o->GetComponent<Button>();
        if (!button || (topInPanel && !panel)) continue;
        top = button;
        topInPanel = panel != nullptr;
    }
    return top;
}
}  // namespace

Button* BackControl(Engine& engine) {
    const GameData* gd = GameData::instance;
    if (gd && gd->gameTutorial && gd->gameTutorial->isTutorialMode) return nullptr;
    if (Button* wayBack = OpenWayBack(engine)) return wayBack;
    const GameUI* ui = gd ? gd->gameUI : nullptr;
    if (!ui || !ui->pauseBtn || !ui->gameSceneObj || !ui->gameSceneObj->activeInHierarchy()) return nullptr;
    return ui->pauseBtn;
}

void PressBackKey(Engine& engine) {
    if (Button* control = BackControl(engine)) engine.input().QueueButtonPress(control->RefTo(control));
}

}  // namespace tp
