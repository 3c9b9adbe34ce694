#include "screens/GameUI.h"

#include "game_data/GameData.h"
#include "platform/GameObject.h"

namespace tp {

void GameUI::Awake() {
    if (GameData::instance) GameData::instance->gameUI = this;
}

void GameUI::Start() {}

void GameUI::InitTheGame() {
    if (tileContainer) tileContainer->gameObject()->SetActive(false);
    if (tileContainerClassic) tileContainerClassic->gameObject()->SetActive(false);
    Component* board = GameData::instance && GameData::instance->gameMode == GameMode::Classic ? tileContainerClassic
                                                                                               : tileContainer;
    if (board) board->gameObject()->SetActive(true);
}

// Placeholders until the HUD fills them in: the boards call them.
void GameUI::RefreshForBanner() {}
void GameUI::UpdateShuffleTx() {}
void GameUI::UpdateHintTx() {}
void GameUI::UpdateSwitchTx() {}

}  // namespace tp
