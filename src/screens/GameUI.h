// The in-level heads-up display: time and level texts, the three prop buttons with their counts, the pause
// and time buttons, the star display, the popup panels, the dimming cover and a short-lived tip. It owns the
// references to both board controllers and to the two screen roots, and forwards its buttons by name to the
// board of the current mode.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace tp {

class BlackConver;
class Button;
class GameObject;
class GameTile;
class LevelCompletePanel;
class PopUp;
struct Prop;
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
    GameObject* saveNotice = nullptr;           // "progress cannot be saved", shown once per run
    GameObject* copiedNotice = nullptr;         // the share text is on the clipboard, to paste
    Component* tileContainer = nullptr;         // the Link board (a TileContainer)
    Component* tileContainerClassic = nullptr;  // the Classic board (a TileContainerClassic)
    GameObject* gameSceneObj = nullptr;
    GameObject* mainSceneObj = nullptr;
    GameObject* gameStage = nullptr;
    GameObject* bottomUI = nullptr;
    GameObject* useForConvert = nullptr;
    GameObject* topUI = nullptr;          // the top bar; its bottom edge is its position
    GameObject* topBarBack = nullptr;     // the top bar's colour, run on to the window's top and sides
    GameObject* bottomBarBack = nullptr;  // the bottom bar's colour, run on to the window's bottom and sides

    // The bars on the 1080 x 1920 canvas: the top bar reaches this far below the safe area's top, the
    // bottom bar's origin sits BOTTOM_UI_Y above the safe area's bottom and its top edge BOTTOM_BAR_HEIGHT.
    static constexpr float TOP_BAR_HEIGHT = 250;
    static constexpr float BOTTOM_UI_Y = 170;
    static constexpr float BOTTOM_BAR_HEIGHT = 340;
    // The tip and the notices pop in and out in TIP_POP_TIME and stay this long in between.
    static constexpr float TIP_POP_TIME = 0.4f;
    static constexpr float TIP_SHOW_TIME = 2.0f;
    static constexpr float SAVE_NOTICE_SHOW_TIME = 4.0f;
    static constexpr float COPIED_NOTICE_SHOW_TIME = 2.5f;

    bool isShowingTip = false;
    bool isShowingSaveNotice = false;
    bool isShowingCopiedNotice = false;

    void Awake() override;
    void Start() override;

    // A prop's count text from the player record; the three named ones are those of the props' rows.
    void UpdatePropTx(const Prop& prop);
    void UpdateShuffleTx();
    void UpdateHintTx();
    void UpdateSwitchTx();
    std::string GetPropString(int propV) const;
    // Puts the bars at the safe area's edges, their colour out to the window's edges, and the board area in
    // the middle of the free space between them, scaled for the current board (FitBoardArea).
    void RefreshForBanner();
    // The free space between the bars, in the board area's parent's units (its centre is the board area's
    // place).
    Rect FreeArea() const { return freeArea_; }
    // Scales the board area so that the current board's tiles, ring path and stars fit the free space.
    void FitBoardArea();
    void InitTheGame();
    std::vector<GameTile*>* GetCurrentContainerArr();
    void ShowTip();
    void ShowSaveNotice();
    // Where there is no share sheet the share text goes to the clipboard: this says so.
    void ShowCopiedNotice();
    void ShowBlackCover();
    void CloseBlockCover();
    void HomeBtnClick(GameObject* panel);
    // A prop button: asks the current board for the prop's operation.
    void PropBtnClick(const Prop& prop);
    void ShuffleBtnClick();
    void HintBtnClick();
    void SwitchSetBtnClick();
    void PauseBtnClick();
    void TimeBtnClick();
    void LevelEditorBtnClick();

private:
    Rect freeArea_{-540, -620, 1080, 1330};
};

}  // namespace tp
