// The popup panels of a level and the views inside them (the level complete panel has its own header,
// included here). The routing that opens them picks the view (SwitchTo..., SetUp); what their buttons do
// beyond closing arrives with each panel's own behaviour.
#pragma once

#include <vector>

#include "game_data/GameTypes.h"
#include "platform/render/Texture.h"
#include "popups/LevelCompletePanel.h"
#include "popups/PopUp.h"

namespace tp {

class GameObject;
class GameUI;
class Image;
class SubmitBtn;
class Text;

// Time up: the continue offer, or restart only after the level was already continued once.
class TimeUpPanel : public PopUp {
public:
    // Share of the level's full time given back by a continue.
    static constexpr float REVIVE_TIME_RATIO = 0.3f;
    static constexpr float RESUME_DELAY = 0.2f;
    GameObject* restartContent = nullptr;
    GameObject* watchVideoContent = nullptr;
    void OnEnable() override;
    // Continue after a rewarded ad: once per attempt, with 30 % of the full time.
    void FreeBtnClick();
    // Give up: the level is dealt again from the start.
    void NoThankBtnClick();
    void RestartBtnClick() { NoThankBtnClick(); }
    // What the closing ad runs (public for the ad manager's tests).
    void ContinueAfterAd();
};

// A bomb went off: continue without bombs for the rest of the level after a rewarded ad, or give up.
class BombExplodePanel : public PopUp {
public:
    static constexpr float RESUME_DELAY = 0.2f;
    void FreeBtnClick();
    void NoThankBtnClick();
    void ContinueAfterAd();
};

// Pause: the three settings toggles, resume and restart.
class GamePausePanel : public PopUp {
public:
    Image* soundCloseImg = nullptr;
    Image* musicCloseImg = nullptr;
    Image* shakeCloseImg = nullptr;
    static constexpr float RESUME_DELAY = 0.1f;
    void OnEnable() override;
    void SoundBtnClick();
    void MusicBtnClick();
    void ShakeBtnClick();
    // Shows the "off" mark as a setting that is on goes off (hides it as it goes on), then flips the flag.
    static void SwitchBtnWork(bool& isOn, Image* clockImg);
    void ResumeBtnClick();
    void RestartBtnClick();
};

// One piece of a used-up prop for watching an advertisement.
class GetPropRewardPanel : public PopUp {
public:
    GameObject* shuffleContent = nullptr;
    GameObject* hintContent = nullptr;
    GameObject* switchContent = nullptr;
    GameUI* gameUI = nullptr;
    RewardType rewardType = RewardType::shuffle;
    // Shows the offer of one prop; any other value shows none.
    void SetUp(RewardType rewardTypeVal);
    static constexpr float RESUME_DELAY = 0.4f;
    // One piece of the offered prop after a rewarded ad.
    void GetRewardBtnClick();
    void RewardAfterAd();
    // The close button.
    void ClockBtnClick() { Close(); }
};

}  // namespace tp
