// The main menu: Play (Link) and Classic with the level reached in each mode, the settings buttons that fold
// out above the settings button (sound, music, vibration, language) and the rating and sharing panel.
#pragma once

#include <vector>

#include "platform/Component.h"

namespace tp {

class BlackConver;
class GameObject;
class Image;
class HowToPlayPanel;
class LevelCompletePanel;
class Text;

class MainSceneUI : public Component {
public:
    static constexpr float SETTING_BTN_SPACING = 200;  // local y step of the folded-out settings buttons
    static constexpr float SETTING_FOLD_TIME = 0.5f;

    // ---- Scene data
    LevelCompletePanel* levelCompletePanel = nullptr;  // the rating and sharing panel (isForMainSceneUI)
    HowToPlayPanel* howToPlayPanel = nullptr;          // the rules of both modes, over the same cover
    BlackConver* blackConver = nullptr;                // the cover behind it
    std::vector<GameObject*> settingBtns;              // fold out upward, the first lowest
    Image* soundCloseImg = nullptr;
    Image* musicCloseImg = nullptr;
    Image* shakeCloseImg = nullptr;
    GameObject* gameScene = nullptr;
    GameObject* mainScene = nullptr;
    GameObject* rateBtn = nullptr;
    Text* linkLvTx = nullptr;
    Text* classicLvTx = nullptr;
    Text* languageTx = nullptr;  // on the settings' language button: the code of the language spoken now

    bool isInit = false;
    bool isFolded = false;  // true while the settings buttons are spread out

    void Start() override;
    void OnEnable() override;

    // Fills the menu from the player record: the off marks, both level texts, the rating button.
    void Init();
    void PlayBtnClick();
    void ClassicBtnClick();
    void SwitchToGameScene();
    void SettingBtnClick();
    void SoundBtnClick();
    void MusicBtnClick();
    void ShakeBtnClick();
    // The next of the game's languages: stored apart from the player record, every text switches to it.
    void LanguageBtnClick();
    // Shows `clockImg` (the off mark) when the setting is on and about to go off, then flips `isOn`.
    void SwitchBtnWork(bool& isOn, Image* clockImg);
    void RateBtnClick();
    void ShareBtnClick();
    void HowToPlayBtnClick();
    void OpenBlackCover();
    void CloseBlackCover();

private:
    void OpenPanel(bool rating);
};

}  // namespace tp
