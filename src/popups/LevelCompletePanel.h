// The level complete panel: a summary with the progress bar that grants props, a rating view and a sharing
// view, one shown at a time. The main menu keeps a second instance for rating and sharing only.
#pragma once

#include <cstdint>
#include <vector>

#include "game_data/GameTypes.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tween.h"
#include "popups/PopUp.h"

namespace tp {

class GameObject;
class GameUI;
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
    // The prop each node of progressBarNodeArr grants, in order.
    static constexpr RewardType NODE_REWARDS[] = {RewardType::switchSet, RewardType::shuffle,
                                                  RewardType::hint};
    float lastNode = 0;
    int rateStar = 0;

    // Pop-in, then the summary unless this is the main menu's instance.
    void OnEnable() override;

    // Hides every view.
    void ResetContents();
    void SwitchToLvCompletedPanel();
    void SwitchToRatePanel();
    void SwtichToSharePanel();
    // Fills the summary and schedules the bar animation that grants props by progress.
    void Init();
    // One bar movement to `node` (a fraction of the bar) at 700 units per second; advances lastNode.
    Tween BarMoveToNode(float node);
    // The bar's width at a fraction of the progress: node x 640 + 160. The reward marks stand there.
    static float BarWidth(float node);
    // Counts a prop counter up by one with a pop and the "scored" sound.
    void PlayTxAddAnim(Text* text);

    // ---- Summary buttons
    void NextBtnClick();
    void RestartBtnClick();
    void RateBtnClick();
    void ShareBtnClick();

    // ---- Rating view
    // Rating view as it opens: question shown, thanks hidden, submit off, every star empty.
    void ResetRateContent();
    void StarsBtnClick(GameObject* clickStarObj);
    void SubmitBtnClick();
    void RateContentCloseBtnClick() { CloseRateContent(); }
    void CloseRateContent();

    // ---- Sharing view
    void ShareContentShareBtnClick();
    void ShareContentCloseBtn();
    void CloseShareContent();

    // The progress p of the level just finished, in [0, 1]: (stars + seconds left) / (full time x 2.2).
    static float Progress(int32_t stars, int32_t secondsLeft, int32_t maxTime);

private:
    void ShowView(GameObject* view);
    // Shrinks `from`, then shows `to` growing from nothing.
    void SwapViews(GameObject* from, GameObject* to);
    void SetSubmitInteractable(bool on);
    void GrantReward(int step);
};

}  // namespace tp
