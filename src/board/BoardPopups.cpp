// Opening the panels over the board and choosing the end-of-level panel. Opening a panel freezes the board
// (clock, auto-hint, selection, state); the panel's close actions and its own buttons bring play back.
#include "board/BoardController.h"
#include "board/GameTile.h"
#include "board/Props.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "popups/Highlight.h"
#include "popups/Panels.h"
#include "screens/GameUI.h"

namespace tp {

PopUp* BoardController::OpenPopUp(PopUpType popUpType) {
    GameData* gd = GameData::instance;
    GameUI* ui = gameUI ? gameUI : (gd ? gd->gameUI : nullptr);

    PopUp* panel = nullptr;
    const char* sound = nullptr;
    if (ui) {
        switch (popUpType) {
            case PopUpType::gameComplete:
            case PopUpType::rate:
            case PopUpType::share:
                panel = ui->levelCompletePanel;
                sound = "win";
                break;
            case PopUpType::bombExplode:
                panel = ui->bombExplodePanel;
                sound = "lose";
                break;
            case PopUpType::timeUp:
                panel = ui->timeUpPanel;
                sound = "lose";
                break;
            case PopUpType::pause:
                panel = ui->gamePausePanel;
                break;
            case PopUpType::getPropReward:
                panel = ui->getPropRewardPanel;
                break;
            default:
                break;
        }
    }
    // A panel still shrinking from its last opening ends that closing first (its close actions run, the
    // cover goes), so this opening pops in under a cover of its own and keeps its close actions.
    if (panel) panel->FinishClosing();

    if (ui) ui->ShowBlackCover();
    StopTimeCountDown();
    StopHintCountDown();
    for (GameTile* tile : selectList)
        if (tile) tile->IsSelected(false);
    selectList.clear();
    // A short input pause still pending would set the state back to normal under the open panel; only the
    // panel that closes may bring play back.
    pauseEndHandle.Stop();
    if (gd) gd->currentGameState = GameState::pause;
    if (!ui) return nullptr;

    if (LevelCompletePanel* complete = ui->levelCompletePanel; complete && panel == complete) {
        if (popUpType == PopUpType::rate)
            complete->SwitchToRatePanel();
        else if (popUpType == PopUpType::share)
            complete->SwtichToSharePanel();
        else
            complete->SwitchToLvCompletedPanel();
    }
    if (sound) {
        std::string name = sound;
        Helper::DW(POPUP_SOUND_DELAY, [name] {
            if (GameData::instance) GameData::instance->PlaySound(name, -1, false);
        });
    }
    if (!panel) {
        // Nothing to open: do not leave the board frozen under a cover nobody closes.
        ui->CloseBlockCover();
        return nullptr;
    }
    Ref<GameUI> hud = ui->RefTo(ui);
    panel->closeAct.push_back([hud] {
        if (GameUI* h = hud.get()) h->CloseBlockCover();
    });
    panel->gameObject()->SetActive(true);
    return panel;
}

void BoardController::OpenGetPropRewardPanel(RewardType rewardTypeV) {
    StopBomb();
    GameData* gd = GameData::instance;
    GameUI* ui = gameUI ? gameUI : (gd ? gd->gameUI : nullptr);
    GameObject* button = nullptr;
    if (ui)
        for (const Prop& prop : Props())
            if (prop.type == rewardTypeV) button = ui->*prop.button;
    SetHighlight(button, true);
    PopUp* panel = OpenPopUp(PopUpType::getPropReward);
    if (!panel) {
        // No panel: play goes on at once.
        SetHighlight(button, false);
        ResumeBomb();
        StartTimeCountDown();
        StartHintCountDown();
        if (gd) gd->currentGameState = GameState::normal;
        return;
    }
    Ref<BoardController> self = RefTo(this);
    Ref<GameObject> highlighted = button ? button->ref() : Ref<GameObject>();
    panel->closeAct.push_back([self, highlighted] {
        SetHighlight(highlighted.get(), false);
        if (BoardController* b = self.get()) {
            b->ResumeBomb();
            b->StartTimeCountDown();
            b->StartHintCountDown();
        }
        if (GameData::instance) GameData::instance->currentGameState = GameState::normal;
    });
    if (auto* reward = dynamic_cast<GetPropRewardPanel*>(panel)) reward->SetUp(rewardTypeV);
}

void BoardController::ShowLevelCompletePanel() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    const int32_t level = gd->currentLvIndex;
    const int32_t rateLevel = IsLink() ? LINK_RATE_LEVEL : CLASSIC_RATE_LEVEL;
    if (level == rateLevel && !gd->currentPlayerData.isSubmitRate) {
        OpenPopUp(PopUpType::rate);
        return;
    }
    if (level > 0 && level % SHARE_LEVEL_STEP == 0) {
        OpenPopUp(PopUpType::share);
        return;
    }
    OpenPopUp(PopUpType::gameComplete);
}

}  // namespace tp
