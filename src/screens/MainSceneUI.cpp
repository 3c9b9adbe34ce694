/*
 * Runs the main menu from the player record held by GameData. Init copies the record into the
 * labels and off marks, and runs at Start, at later enablings and after a change of language. The
 * setting buttons work the other way: they change a copy of the record, hand it back through
 * Helper::PD and update their mark themselves. The two mode buttons set the mode and swap the
 * scenes, while the panels open over a shared black cover that their closeAct takes away again.
 */
#include "screens/MainSceneUI.h"

#include <string>

#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenShortcuts.h"
#include "popups/BlackConver.h"
#include "popups/HowToPlayPanel.h"
#include "popups/LevelCompletePanel.h"
#include "screens/GameTexts.h"
#include "screens/GameUI.h"
#include "screens/LanguageChoice.h"

namespace tp {

namespace {
// An image not set in the scene data is passed over, so callers need no test of their own.
void Show(Image* image, bool on) {
    if (image) image->gameObject()->SetActive(on);
}
}  // namespace

void MainSceneUI::Start() {
    Init();
    isInit = true;
}

void MainSceneUI::OnEnable() {
    // Does nothing until Start has run, then refills the menu at each enabling, which picks up
    // changes made to the record meanwhile.
    if (isInit) Init();
}

void MainSceneUI::Init() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    const PlayerData& record = gd->currentPlayerData;
    // These are the marks for "off", hence the negation.
    Show(soundCloseImg, !record.isSoundOn);
    Show(musicCloseImg, !record.isMusicOn);
    Show(shakeCloseImg, !record.isShakeOn);
    const std::string level = GameTexts::Term(engine(), "LEVEL") + ": ";
    if (linkLvTx) linkLvTx->text = level + std::to_string(record.lv());
    if (classicLvTx) classicLvTx->text = level + std::to_string(record.lvC());
    if (rateBtn) rateBtn->SetActive(true);
    if (languageTx)
        if (Services* s = engine().services(); s && s->localization)
            languageTx->text = GameTexts::ToUpper(s->localization->CurrentLanguage());
}

// ---------------------------------------------------------------- modes

void MainSceneUI::PlayBtnClick() {
    // The mode is set before the switch, so that it is in place when InitTheGame runs.
    if (GameData::instance) GameData::instance->gameMode = GameMode::Link;
    SwitchToGameScene();
}

void MainSceneUI::ClassicBtnClick() {
    if (GameData::instance) GameData::instance->gameMode = GameMode::Classic;
    SwitchToGameScene();
}

void MainSceneUI::SwitchToGameScene() {
    // InitTheGame comes last, when the game scene is already active.
    if (gameScene) gameScene->SetActive(true);
    if (mainScene) mainScene->SetActive(false);
    if (GameData::instance && GameData::instance->gameUI) GameData::instance->gameUI->InitTheGame();
}

// ---------------------------------------------------------------- settings

void MainSceneUI::SettingBtnClick() {
    for (size_t i = 0; i < settingBtns.size(); ++i) {
        GameObject* button = settingBtns[i];
        if (!button) continue;
        Transform& t = button->transform();
        if (!isFolded) {
            // Positions go by index, so the first three buttons land at y 200, 400 and 600, and a
            // null entry leaves its slot empty. Folding brings them back to 0.
            const float y = static_cast<float>(i + 1) * SETTING_BTN_SPACING;
            // The link ties the tween to the button's lifetime, so it does not go on moving a
            // destroyed object.
            DOLocalMoveY(t, y, SETTING_FOLD_TIME).SetEase(Ease::OutBack).SetLink(button->LifetimeToken());
        } else {
            DOLocalMoveY(t, 0, SETTING_FOLD_TIME).SetEase(Ease::InBack).SetLink(button->LifetimeToken());
        }
    }
    // Flips at once and not when the tweens end, so a tap in mid-move sends the buttons the other
    // way.
    isFolded = !isFolded;
}

void MainSceneUI::LanguageBtnClick() {
    Services* s = engine().services();
    if (!s || !s->localization) return;
    LanguageChoice::Choose(engine(), LanguageChoice::Next(s->localization->CurrentLanguage()));
    Init();  // the level texts are made of a term and a number
}

void MainSceneUI::SwitchBtnWork(bool& isOn, Image* clockImg) {
    // Must read the setting before the flip: with `isOn` true the mark appears and the setting
    // ends up false, which agrees with what Init would show.
    Show(clockImg, isOn);
    isOn = !isOn;
}

void MainSceneUI::SoundBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    // A working copy: the flip reaches the game's record only through the Helper::PD(record) call
    // below.
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isSoundOn, soundCloseImg);
    Helper::PD(record);
    gd->SavePlayerData();
}

void MainSceneUI::MusicBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isMusicOn, musicCloseImg);
    Helper::PD(record);
    gd->SavePlayerData();
    // Comes after the record is written back, so the refresh finds the new choice there.
    gd->RefreshBGMSetting();
}

void MainSceneUI::ShakeBtnClick() {
    if (!GameData::instance) return;
    PlayerData record = Helper::PD();
    SwitchBtnWork(record.isShakeOn, shakeCloseImg);
    Helper::PD(record);  // saved with the next save
}

// ---------------------------------------------------------------- rating and sharing

void MainSceneUI::OpenPanel(bool rating) {
    if (!levelCompletePanel) return;
    OpenBlackCover();
    if (rating)
        levelCompletePanel->SwitchToRatePanel();
    else
        levelCompletePanel->SwtichToSharePanel();
    // The panel keeps this callback and may outlive the menu, so it holds a Ref, which gives null
    // once the menu is gone.
    Ref<MainSceneUI> self = RefTo(this);
    levelCompletePanel->closeAct = {[self] {
        if (MainSceneUI* menu = self.get()) menu->CloseBlackCover();
    }};
    // Shown last, when its page and its closeAct are already set.
    levelCompletePanel->gameObject()->SetActive(true);
}

void MainSceneUI::RateBtnClick() {
    OpenPanel(true);
}

void MainSceneUI::ShareBtnClick() {
    OpenPanel(false);
}

void MainSceneUI::HowToPlayBtnClick() {
    if (!howToPlayPanel) return;
    OpenBlackCover();
    Ref<MainSceneUI> self = RefTo(this);
    // Set anew at each opening, so closing the rules always takes away the cover opened just
    // above.
    howToPlayPanel->closeAct = {[self] {
        if (MainSceneUI* menu = self.get()) menu->CloseBlackCover();
    }};
    howToPlayPanel->gameObject()->SetActive(true);
}

void MainSceneUI::OpenBlackCover() {
    if (!blackConver) return;
    blackConver->gameObject()->SetActive(true);
    blackConver->Open();
}

void MainSceneUI::CloseBlackCover() {
    if (blackConver) blackConver->Close(false, nullptr, true);
}

}  // namespace tp
