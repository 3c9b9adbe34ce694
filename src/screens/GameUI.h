// The in-level heads-up display: time and level texts, the three prop buttons with their counts, the pause
// and time buttons, the star display, the popup panels, the dimming cover and a short-lived tip. It owns the
// references to both board controllers and to the two screen roots, and forwards its buttons by name to the
// board of the current mode.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace tp {

class BlackConver;
class Button;
class GameObject;
class GameTile;
class LevelCompletePanel;
class PopUp;
class StarDisplay;
class Text;

class GameUI : public Component {
public:
    // ---- Scene data
    Text* timeTx = nullptr;
    Text* levelTx = nullptr;
    Text* shufflePropTx = nullptr;
    Text* hintPropTx = nullptr;
    Text* switchPropTx = nullptr;
    GameObject* hintBtnObj = nullptr;
    GameObject* shuffleBtnObj = nullptr;
    GameObject* switchBtnObj = nullptr;
    Button* pauseBtn = nullptr;  // also what the back key presses (screens/BackKey.h)
    LevelCompletePanel* levelCompletePanel = nullptr;
    PopUp* timeUpPanel = nullptr;
    PopUp* gamePausePanel = nullptr;
    PopUp* bombExplodePanel = nullptr;
    PopUp* getPropRewardPanel = nullptr;
    StarDisplay* starDisplay = nullptr;
    BlackConver* blackConver = nullptr;
    GameObject* tip = nullptr;
    Component* tileContainer = nullptr;         // the Link board (a TileContainer)
    Component* tileContainerClassic = nullptr;  // the Classic board (a TileContainerClassic)
    GameObject* gameSceneObj = nullptr;
    GameObject* mainSceneObj = nullptr;
    GameObject* gameStage = nullptr;
    GameObject* bottomUI = nullptr;
    GameObject* useForConvert = nullptr;

    bool isShowingTip = false;

    void Awake() override;
    void Start() override;

    void UpdateShuffleTx();
    void UpdateHintTx();
    void UpdateSwitchTx();
    std::string GetPropString(int propV) const;
    void RefreshForBanner();
    void InitTheGame();
    std::vector<GameTile*>* GetCurrentContainerArr();
    void ShowTip();
    void ShowBlackCover();
    void CloseBlockCover();
    void HomeBtnClick(GameObject* panel);
    void ShuffleBtnClick();
    void HintBtnClick();
    void SwitchSetBtnClick();
    void PauseBtnClick();
    void TimeBtnClick();
    void LevelEditorBtnClick();
};

}  // namespace tp
