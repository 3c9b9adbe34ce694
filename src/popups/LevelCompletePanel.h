// The level complete panel: a summary with the progress bar that grants props, a rating view and a sharing
// view, one shown at a time. The main menu keeps a second instance for rating and sharing only.
#pragma once

#include <vector>

#include "platform/render/Texture.h"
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

}  // namespace tp
