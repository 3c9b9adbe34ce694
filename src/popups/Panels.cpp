#include "popups/Panels.h"

#include "board/BoardOperations.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/render/Renderers.h"
#include "popups/UiEffects.h"
#include "screens/GameUI.h"
#include "services/AdManager.h"

namespace tp {

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// A rewarded ad through the ad manager; without one the HUD's tip tells the player no ad is ready.
void ShowRewarded(std::function<void()> sucAct) {
    if (AdManager* ads = Helper::AB()) {
        ads->ShowRewarded(std::move(sucAct));
        return;
    }
    if (GameData* gd = Helper::GD(); gd && gd->gameUI) gd->gameUI->ShowTip();
}

void SetNormalIfPlaying() {
    if (GameData* gd = Helper::GD()) gd->currentGameState = GameState::normal;
}
}  // namespace

// ---------------------------------------------------------------- TimeUpPanel

void TimeUpPanel::OnEnable() {
    PopUp::OnEnable();
    const bool revived = GameData::instance && GameData::instance->isCurrentLvRevive;
    Show(restartContent, revived);
    Show(watchVideoContent, !revived);
}

void TimeUpPanel::FreeBtnClick() {
    Ref<TimeUpPanel> self = RefTo(this);
    ShowRewarded([self] {
        if (TimeUpPanel* p = self.get()) p->ContinueAfterAd();
    });
}

void TimeUpPanel::ContinueAfterAd() {
    // A late close of an ad after the panel has gone gives nothing back.
    if (isQuit || !gameObject()->activeSelf()) return;
    isQuit = true;
    Close();
    GameData* gd = Helper::GD();
    if (!gd) return;
    gd->isCurrentLvRevive = true;
    Helper::DW(RESUME_DELAY, [] {
        GameData* data = Helper::GD();
        if (!data) return;
        Component* board = Helper::GetCurrentTileContainer();
        if (!board || !board->isActiveAndEnabled()) return;
        data->currentLevelTime =
            RoundToInt(static_cast<float>(data->currentLevelMaxTime) * REVIVE_TIME_RATIO);
        AskCurrentBoard({BoardOp::StartTimeCountDown, BoardOp::StartHintCountDown}, IfBoardHidden::Skip);
        data->currentGameState = GameState::normal;
        AskCurrentBoard({BoardOp::ResumeBomb}, IfBoardHidden::Skip);
    });
}

void TimeUpPanel::NoThankBtnClick() {
    if (isQuit) return;
    isQuit = true;
    Helper::ShowAdWork([this] {
        Close();
        AskCurrentBoard({BoardOp::ReSetupTile}, IfBoardHidden::Skip);
    });
}

// ---------------------------------------------------------------- BombExplodePanel

void BombExplodePanel::FreeBtnClick() {
    Ref<BombExplodePanel> self = RefTo(this);
    ShowRewarded([self] {
        if (BombExplodePanel* p = self.get()) p->ContinueAfterAd();
    });
}

void BombExplodePanel::ContinueAfterAd() {
    if (!gameObject()->activeSelf()) return;  // a late close of an ad after the panel has gone
    Close();
    Helper::DW(RESUME_DELAY, [] {
        GameData* data = Helper::GD();
        if (!data) return;
        if (!AskCurrentBoard({BoardOp::StartTimeCountDown, BoardOp::StartHintCountDown}, IfBoardHidden::Skip))
            return;
        data->currentGameState = GameState::normal;
        data->currentBombCnt = 0;  // no further bomb in this level; the clock keeps the seconds it had
    });
}

void BombExplodePanel::NoThankBtnClick() {
    Helper::ShowAdWork([this] {
        if (isQuit) return;
        isQuit = true;
        Close();
        AskCurrentBoard({BoardOp::ReSetupTile}, IfBoardHidden::Skip);
    });
}

// ---------------------------------------------------------------- GamePausePanel

void GamePausePanel::OnEnable() {
    PopUp::OnEnable();
    GameData* gd = GameData::instance;
    if (!gd) return;
    const PlayerData& record = gd->currentPlayerData;
    if (soundCloseImg) soundCloseImg->gameObject()->SetActive(!record.isSoundOn);
    if (musicCloseImg) musicCloseImg->gameObject()->SetActive(!record.isMusicOn);
    if (shakeCloseImg) shakeCloseImg->gameObject()->SetActive(!record.isShakeOn);
}

void GamePausePanel::SwitchBtnWork(bool& isOn, Image* clockImg) {
    if (clockImg) clockImg->gameObject()->SetActive(isOn);
    isOn = !isOn;
}

void GamePausePanel::SoundBtnClick() {
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isSoundOn, soundCloseImg);
    Helper::PD(record);
}

void GamePausePanel::MusicBtnClick() {
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isMusicOn, musicCloseImg);
    Helper::PD(record);
    if (GameData* gd = Helper::GD()) gd->RefreshBGMSetting();
}

void GamePausePanel::ShakeBtnClick() {
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isShakeOn, shakeCloseImg);
    Helper::PD(record);
}

void GamePausePanel::ResumeBtnClick() {
    Helper::ShowAdWork([this] {
        Close();
        Helper::DW(RESUME_DELAY, [] {
            if (AskCurrentBoard(
                    {BoardOp::StartTimeCountDown, BoardOp::StartHintCountDown, BoardOp::ResumeBomb},
                    IfBoardHidden::Skip))
                SetNormalIfPlaying();
        });
    });
}

void GamePausePanel::RestartBtnClick() {
    Helper::ShowAdWork([this] {
        if (isQuit) return;
        isQuit = true;
        Close();
        AskCurrentBoard({BoardOp::ReSetupTile}, IfBoardHidden::Skip);
    });
}

// ---------------------------------------------------------------- GetPropRewardPanel

void GetPropRewardPanel::SetUp(RewardType rewardTypeVal) {
    rewardType = rewardTypeVal;
    Show(shuffleContent, false);
    Show(switchContent, false);
    Show(hintContent, false);
    switch (rewardTypeVal) {
        case RewardType::shuffle:
            Show(shuffleContent, true);
            break;
        case RewardType::hint:
            Show(hintContent, true);
            break;
        case RewardType::switchSet:
            Show(switchContent, true);
            break;
        default:
            break;
    }
}

void GetPropRewardPanel::GetRewardBtnClick() {
    Ref<GetPropRewardPanel> self = RefTo(this);
    ShowRewarded([self] {
        if (GetPropRewardPanel* p = self.get()) p->RewardAfterAd();
    });
}

void GetPropRewardPanel::RewardAfterAd() {
    GameData* gd = Helper::GD();
    if (!gd) return;
    // The prop is the player's once the ad has been watched; the panel closes only if it is still open.
    if (gameObject()->activeSelf()) {
        Close();
        Helper::DW(RESUME_DELAY, [] {
            if (AskCurrentBoard({}, IfBoardHidden::Skip)) SetNormalIfPlaying();
        });
    }
    PlayerData& record = gd->currentPlayerData;
    switch (rewardType) {
        case RewardType::shuffle:
            record.shuffle(PlayerData::OneMoreProp(record.shuffle()));
            if (gameUI) gameUI->UpdateShuffleTx();
            break;
        case RewardType::hint:
            record.hint(PlayerData::OneMoreProp(record.hint()));
            if (gameUI) gameUI->UpdateHintTx();
            break;
        case RewardType::switchSet:
            record.switchSet(PlayerData::OneMoreProp(record.switchSet()));
            if (gameUI) gameUI->UpdateSwitchTx();
            break;
        default:
            break;
    }
}

}  // namespace tp
