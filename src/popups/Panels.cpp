#include "popups/Panels.h"

#include <functional>
#include <span>
#include <vector>

#include "board/BoardOperations.h"
#include "board/Props.h"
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
    if (GameData* gd = GameData::instance; gd && gd->gameUI) gd->gameUI->ShowTip();
}

// What the board is asked for on the ways back to play: the clock and the auto-hint countdown, and the bombs
// where the panel froze them.
constexpr const char* kClocks[] = {BoardOp::StartTimeCountDown, BoardOp::StartHintCountDown};
constexpr const char* kClocksAndBombs[] = {BoardOp::StartTimeCountDown, BoardOp::StartHintCountDown,
                                           BoardOp::ResumeBomb};

// Every panel's way back to play: `delay` seconds after the panel starts closing, while the board of the
// current mode is still on the screen, the panel's own change to the level (`restore`), then the board is
// asked for `operations` in order and the state is `normal` again. The asked operations run on the next pass
// of deferred calls, after all of this, so the state is set before any of them runs, whatever order a panel's
// rule lists these steps in (the time-up continue names its bombs after the state).
void ResumePlayAfterPanel(float delay, std::span<const char* const> operations,
                          std::function<void(GameData&)> restore = {}) {
    std::vector<const char*> asked(operations.begin(), operations.end());
    Helper::DW(delay, [asked = std::move(asked), restore = std::move(restore)] {
        GameData* data = GameData::instance;
        Component* board = Helper::GetCurrentTileContainer();
        if (!data || !board || !board->isActiveAndEnabled()) return;
        if (restore) restore(*data);
        for (const char* operation : asked) board->Invoke(operation, 0);
        data->currentGameState = GameState::normal;
    });
}
}  // namespace

// ---------------------------------------------------------------- TimeUpPanel

void TimeUpPanel::OnEnable() {
    PopUp::OnEnable();
    // Without GameData the level counts as not yet continued, so the ad offer is shown.
    const bool revived = GameData::instance && GameData::instance->isCurrentLvRevive;
    Show(restartContent, revived);
    Show(watchVideoContent, !revived);
}

void TimeUpPanel::FreeBtnClick() {
    ShowRewarded([self = RefTo(this)] {
        if (TimeUpPanel* p = self.get()) p->ContinueAfterAd();
    });
}

void TimeUpPanel::ContinueAfterAd() {
    // A late close of an ad after the panel has gone gives nothing back.
    if (isQuit || !gameObject()->activeSelf()) return;
    isQuit = true;
    Close();
    GameData* gd = GameData::instance;
    if (!gd) return;
    gd->isCurrentLvRevive = true;
    ResumePlayAfterPanel(RESUME_DELAY, kClocksAndBombs, [](GameData& data) {
        data.currentLevelTime = RoundToInt(static_cast<float>(data.currentLevelMaxTime) * REVIVE_TIME_RATIO);
    });
}

void TimeUpPanel::NoThankBtnClick() {
    if (isQuit) return;
    isQuit = true;
    Helper::ShowAdWork([self = RefTo(this)] {
        if (TimeUpPanel* p = self.get()) p->Close();
        AskCurrentBoard({BoardOp::ReSetupTile}, IfBoardHidden::Skip);
    });
}

// ---------------------------------------------------------------- BombExplodePanel

void BombExplodePanel::FreeBtnClick() {
    ShowRewarded([self = RefTo(this)] {
        if (BombExplodePanel* p = self.get()) p->ContinueAfterAd();
    });
}

void BombExplodePanel::ContinueAfterAd() {
    if (!gameObject()->activeSelf()) return;  // a late close of an ad after the panel has gone
    Close();
    // No further bomb in this level; the clock keeps the seconds it had.
    ResumePlayAfterPanel(RESUME_DELAY, kClocks, [](GameData& data) { data.currentBombCnt = 0; });
}

void BombExplodePanel::NoThankBtnClick() {
    Helper::ShowAdWork([self = RefTo(this)] {
        BombExplodePanel* p = self.get();
        if (!p || p->isQuit) return;
        p->isQuit = true;
        p->Close();
        AskCurrentBoard({BoardOp::ReSetupTile}, IfBoardHidden::Skip);
    });
}

// ---------------------------------------------------------------- GamePausePanel

void GamePausePanel::OnEnable() {
    PopUp::OnEnable();
    GameData* gd = GameData::instance;
    // Without GameData the three marks stay as they were.
    if (!gd) return;
    const PlayerData& record = gd->currentPlayerData;
    if (soundCloseImg) soundCloseImg->gameObject()->SetActive(!record.isSoundOn);
    if (musicCloseImg) musicCloseImg->gameObject()->SetActive(!record.isMusicOn);
    if (shakeCloseImg) shakeCloseImg->gameObject()->SetActive(!record.isShakeOn);
}

void GamePausePanel::SwitchBtnWork(bool& isOn, Image* clockImg) {
    // The mark follows the old value, so the flip must come second: a setting that was on shows
    // its mark and then becomes false.
    if (clockImg) clockImg->gameObject()->SetActive(isOn);
    isOn = !isOn;
}

void GamePausePanel::SoundBtnClick() {
    // This is a copy. Without handing it back through Helper::PD the mark would change but the
    // setting would not; the music and shake toggles work the same way.
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isSoundOn, soundCloseImg);
    Helper::PD(record);
}

void GamePausePanel::MusicBtnClick() {
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isMusicOn, musicCloseImg);
    Helper::PD(record);
    if (GameData* gd = GameData::instance) gd->RefreshBGMSetting();
}

void GamePausePanel::ShakeBtnClick() {
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isShakeOn, shakeCloseImg);
    Helper::PD(record);
}

void GamePausePanel::ResumeBtnClick() {
    Helper::ShowAdWork([self = RefTo(this)] {
        if (GamePausePanel* p = self.get()) p->Close();
        ResumePlayAfterPanel(RESUME_DELAY, kClocksAndBombs);
    });
}

void GamePausePanel::RestartBtnClick() {
    Helper::ShowAdWork([self = RefTo(this)] {
        GamePausePanel* p = self.get();
        if (!p || p->isQuit) return;
        p->isQuit = true;
        p->Close();
        AskCurrentBoard({BoardOp::ReSetupTile}, IfBoardHidden::Skip);
    });
}

// ---------------------------------------------------------------- GetPropRewardPanel

void GetPropRewardPanel::SetUp(RewardType rewardTypeVal) {
    rewardType = rewardTypeVal;
    for (const Prop& prop : Props()) Show(this->*prop.offer, false);
    for (const Prop& prop : Props())
        if (prop.type == rewardTypeVal) Show(this->*prop.offer, true);
}

void GetPropRewardPanel::GetRewardBtnClick() {
    ShowRewarded([self = RefTo(this)] {
        if (GetPropRewardPanel* p = self.get()) p->RewardAfterAd();
    });
}

void GetPropRewardPanel::RewardAfterAd() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    // The prop is the player's once the ad has been watched; the panel closes only if it is still open.
    if (gameObject()->activeSelf()) {
        Close();
        // The clocks and the bombs come back with the close action of the popup routing.
        ResumePlayAfterPanel(RESUME_DELAY, {});
    }
    for (const Prop& prop : Props()) {
        if (prop.type != rewardType) continue;
        AddPropCount(prop, gd->currentPlayerData, 1);
        if (gameUI) gameUI->UpdatePropTx(prop);
    }
}

}  // namespace tp
