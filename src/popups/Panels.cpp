#include "popups/Panels.h"

#include "game_data/GameData.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/UiEffects.h"

namespace tp {

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// ---------------------------------------------------------------- TimeUpPanel

void TimeUpPanel::OnEnable() {
    PopUp::OnEnable();
    const bool revived = GameData::instance && GameData::instance->isCurrentLvRevive;
    Show(restartContent, revived);
    Show(watchVideoContent, !revived);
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

}  // namespace tp
