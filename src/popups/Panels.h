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
    GameObject* restartContent = nullptr;
    GameObject* watchVideoContent = nullptr;
    void OnEnable() override;
};

class BombExplodePanel : public PopUp {};

// Pause: the three settings toggles, resume and restart.
class GamePausePanel : public PopUp {
public:
    Image* soundCloseImg = nullptr;
    Image* musicCloseImg = nullptr;
    Image* shakeCloseImg = nullptr;
    void OnEnable() override;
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
    // The close button.
    void ClockBtnClick() { Close(); }
};

}  // namespace tp
