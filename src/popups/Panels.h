// The five popup panels of a level and the views inside them. The routing that opens them picks the view
// (SwitchTo..., SetUp); what their buttons do beyond closing arrives with each panel's own behaviour.
#pragma once

#include <vector>

#include "game_data/GameTypes.h"
#include "platform/render/Texture.h"
#include "popups/PopUp.h"

namespace tp {

class GameObject;
class GameUI;
class Image;
class SubmitBtn;
class Text;

// Level complete: a summary, a rating view and a sharing view, one shown at a time.
class LevelCompletePanel : public PopUp {
public:
    static constexpr int PROGRESS_BAR_MAX_WIDTH = 800;
    static constexpr int PROGRESS_BAR_MIN_WIDTH = 160;

    bool isForMainSceneUI = false;
    GameObject* levelCompleteContent = nullptr;
    GameObject* rateContent = nullptr;
    GameObject* shareContent = nullptr;
    std::vector<GameObject*> starsObjArr;  // the rating view's stars, left to right
    SubmitBtn* submitBtn = nullptr;
    GameObject* closeBtnObj = nullptr;
    GameObject* thankTxObj = nullptr;
    GameObject* likeThisTxObj = nullptr;
    SpritePtr emptyStarSprite;
    SpritePtr fullStarSprite;
    Text* starTx = nullptr;
    Text* timeTx = nullptr;
    Text* shuffleTx = nullptr;
    Text* hintTx = nullptr;
    Text* switchTx = nullptr;
    GameObject* progressBar = nullptr;
    GameUI* gameUI = nullptr;
    GameObject* shareBtnObj = nullptr;
    GameObject* rateBtnObj = nullptr;
    std::vector<float> progressBarNodeArr{0.7f, 0.85f, 1.0f};
    float lastNode = 0;
    int rateStar = 0;

    // Hides every view.
    void ResetContents();
    void SwitchToLvCompletedPanel();
    void SwitchToRatePanel();
    void SwtichToSharePanel();
    // Rating view as it opens: question shown, thanks hidden, submit off, every star empty.
    void ResetRateContent();

private:
    void ShowView(GameObject* view);
};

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
