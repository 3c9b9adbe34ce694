// The main menu on the 1080 x 1920 canvas: the game's name over a pulsing star, the two big mode buttons
// with the level reached in each, and a bottom row with the settings button (sound, music and vibration
// fold out above it), Share and Rate. The menu's own cover and rating/sharing panel lie on its popup canvas.
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/BlackConver.h"
#include "popups/HowToPlayPanel.h"
#include "popups/LevelCompletePanel.h"
#include "popups/MainControl.h"
#include "popups/UiEffects.h"
#include "popups/WayBack.h"
#include "scenes/LevelCompleteLayout.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "screens/GameTexts.h"
#include "screens/MainSceneUI.h"

namespace tp {

namespace {
using namespace UiKit;

// Narrow enough that the settings buttons folding out at x = -420 keep clear of Play even at its pulse's
// largest (110 %).
constexpr float kModeButtonWidth = 600;
constexpr float kModeButtonHeight = 230;
constexpr float kBottomRowY = -740;
constexpr float kRoundButtonSize = 170;
constexpr float kSettingButtonSize = 140;
constexpr Color kSky{0.93f, 0.89f, 0.98f, 1};  // background without its picture
constexpr Color kGold{1.0f, 0.84f, 0.2f, 1};

std::string T(SceneContext& ctx, const char* term) {
    return GameTexts::Term(ctx.engine, term);
}

void Title(SceneContext& ctx, GameObject* root) {
    Engine& e = ctx.engine;
    Image* star = ImageNode(e, "TitleStar", root, {0, 560, 0}, {260, 260}, "star", Color::White(), kGold);
    star->raycastTarget = false;
    star->gameObject()->AddComponent<PopUpEffect>()->loop = -1;
    Image* plate = ImageNode(e, "TitlePlate", root, {0, 360, 0}, {820, 200}, "panelHeader", Color::White(),
                             Palette::kHeader);
    plate->raycastTarget = false;
    Text* name = TextNode(e, "TitleText", plate->gameObject(), {0, 6, 0}, {780, 170}, T(ctx, "App_Name"), 120,
                          Palette::kCream);
    name->outlineColor = {0.55f, 0.25f, 0.05f, 0.7f};
}

// A big mode button: icon on the left, the mode's name and, under it, the level reached.
Button* ModeButton(SceneContext& ctx, GameObject* root, const char* name, float y, const char* sprite,
                   Color fallback, const char* icon, const char* term, Text** levelTx) {
    Engine& e = ctx.engine;
    Button* b = ButtonNode(e, name, root, {0, y, 0}, {kModeButtonWidth, kModeButtonHeight}, sprite, fallback);
    GameObject* o = b->gameObject();
    IconNode(e, o, {-kModeButtonWidth / 2 + 90, 0, 0}, 120, icon, Palette::kCream);
    // The texts' boxes start clear of the icon, so KLASSISCH shrinks before it reaches it.
    const float left = -kModeButtonWidth / 2 + 164, right = kModeButtonWidth / 2 - 20;
    const float textX = (left + right) / 2, textWidth = right - left;
    Text* label = TextNode(e, "Label", o, {textX, 36, 0}, {textWidth, 110}, GameTexts::ToUpper(T(ctx, term)),
                           88, Palette::kCream);
    label->outlineColor = {0, 0, 0, 0.25f};
    *levelTx = TextNode(e, "LevelText", o, {textX, -56, 0}, {textWidth, 70}, "", 50, Palette::kCream);
    (*levelTx)->outlineColor = {0, 0, 0, 0.2f};
    return b;
}

Button* RoundButton(SceneContext& ctx, GameObject* parent, const char* name, Vec3 pos, float size,
                    const char* sprite, Color fallback, const char* icon) {
    Button* b = ButtonNode(ctx.engine, name, parent, pos, {size, size}, sprite, fallback);
    IconNode(ctx.engine, b->gameObject(), {0, 0, 0}, size * 0.55f, icon, Palette::kCream);
    return b;
}

// The settings button and the three switches folded behind it (built first, so they lie under it).
void Settings(SceneContext& ctx, GameObject* root, MainSceneUI& menu) {
    Engine& e = ctx.engine;
    const Vec3 at{-420, kBottomRowY, 0};
    GameObject* group = Node(e, "SettingBtns", root, at, {kSettingButtonSize, kSettingButtonSize});
    struct Switch {
        const char* name;
        const char* icon;
        Image** mark;
        void (MainSceneUI::*click)();
    } switches[] = {{"SoundBtn", "iconSound", &menu.soundCloseImg, &MainSceneUI::SoundBtnClick},
                    {"MusicBtn", "iconMusic", &menu.musicCloseImg, &MainSceneUI::MusicBtnClick},
                    {"ShakeBtn", "iconVibration", &menu.shakeCloseImg, &MainSceneUI::ShakeBtnClick}};
    MainSceneUI* m = &menu;
    for (const Switch& s : switches) {
        Button* b = RoundButton(ctx, group, s.name, {0, 0, 0}, kSettingButtonSize, "buttonBlue",
                                Palette::kBlue, s.icon);
        Image* mark = ImageNode(e, "Off", b->gameObject(), {0, 0, 0}, {120, 120}, "offMark", Color::White(),
                                {0.9f, 0.2f, 0.2f, 0.6f});
        mark->raycastTarget = false;
        mark->gameObject()->SetActive(false);
        *s.mark = mark;
        b->AddListener([m, click = s.click] { (m->*click)(); });
        // The switches fold out like a small panel: a key player lands on the first, nearest the button.
        if (menu.settingBtns.empty()) b->gameObject()->AddComponent<MainControl>();
        menu.settingBtns.push_back(b->gameObject());
    }
    // The language: the code of the one spoken now; each press picks the next of the game's languages.
    Button* language = ButtonNode(e, "LanguageBtn", group, {0, 0, 0},
                                  {kSettingButtonSize, kSettingButtonSize}, "buttonBlue", Palette::kBlue);
    menu.languageTx =
        TextNode(e, "Label", language->gameObject(), {0, 2, 0}, {120, 80}, "", 48, Palette::kCream);
    language->AddListener([m] { m->LanguageBtnClick(); });
    menu.settingBtns.push_back(language->gameObject());
    Button* settings = RoundButton(ctx, root, "SettingBtn", at, kRoundButtonSize, "roundButton",
                                   Palette::kOrange, "iconSettings");
    settings->AddListener([m] { m->SettingBtnClick(); });
    // Folded out, the settings are a small panel whose way back is the button that folds them in again.
    settings->gameObject()->AddComponent<WayBack>()->isOpen = [m] { return m->isFolded; };
}

BlackConver* Cover(SceneContext& ctx, GameObject* canvas) {
    GameObject* o = Node(ctx.engine, "BlackConver", canvas, {0, 0, 0}, {4000, 4000});
    o->SetActive(false);
    ctx.CoverWindow(o);
    auto* sorting = o->AddComponent<Canvas>();
    sorting->overrideSorting = true;
    sorting->sortingLayer = "Cover";
    Image* image = AddImage(o, "white", Palette::kCover, Palette::kCover);
    image->raycastTarget = true;  // swallows taps meant for the menu
    if (!image->sprite) image->color = Palette::kCover;
    return o->AddComponent<BlackConver>();
}
}  // namespace

void BuildMainMenu(SceneContext& ctx) {
    if (!ctx.mainSceneObj) return;
    Engine& e = ctx.engine;
    GameObject* root = ctx.mainSceneObj;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingLayer = "UI";
    auto* menu = root->AddComponent<MainSceneUI>();
    menu->gameScene = ctx.gameSceneObj;
    menu->mainScene = ctx.mainSceneObj;
    MainSceneUI* m = menu;

    Image* back =
        ImageNode(e, "Background", root, {0, 0, 0}, {1440, 2560}, "background", Color::White(), kSky);
    back->raycastTarget = true;           // taps beside the buttons go nowhere
    ctx.CoverWindow(back->gameObject());  // the sky keeps its shape and grows to fill a wide window
    Title(ctx, root);

    Button* play = ModeButton(ctx, root, "PlayBtn", 20, "buttonGreen", Palette::kGreen, "iconPlay", "PLAY",
                              &menu->linkLvTx);
    play->gameObject()->AddComponent<ButtonTipEffect>();
    play->AddListener([m] { m->PlayBtnClick(); });
    Button* classic = ModeButton(ctx, root, "ClassicBtn", -290, "buttonOrange", Palette::kOrange,
                                 "iconClassic", "CLASSIC", &menu->classicLvTx);
    classic->AddListener([m] { m->ClassicBtnClick(); });

    Settings(ctx, root, *menu);
    Button* share = RoundButton(ctx, root, "ShareBtn", {230, kBottomRowY, 0}, kRoundButtonSize, "buttonBlue",
                                Palette::kBlue, "iconShare");
    share->AddListener([m] { m->ShareBtnClick(); });
    Button* rate = RoundButton(ctx, root, "RateBtn", {420, kBottomRowY, 0}, kRoundButtonSize, "buttonGreen",
                               Palette::kGreen, "iconRate");
    rate->AddListener([m] { m->RateBtnClick(); });
    menu->rateBtn = rate->gameObject();

    // The rating and sharing panel over its own cover, above the menu.
    GameObject* popup = Node(e, "MenuPopupCanvas", root, {0, 0, 0}, {1080, 1920});
    auto* popupCanvas = popup->AddComponent<Canvas>();
    popupCanvas->overrideSorting = true;
    popupCanvas->sortingLayer = "Popup";
    menu->blackConver = Cover(ctx, popup);
    LevelCompletePanel* panel = BuildLevelCompletePanel(ctx, popup, true);
    if (GameObject* title = panel->gameObject()->Find("Header/Title"))
        if (Text* text = title->GetComponent<Text>()) text->text = T(ctx, "App_Name");
    menu->levelCompletePanel = panel;
    menu->howToPlayPanel = BuildHowToPlayPanel(ctx, popup);

    // How to play: the rules of both modes, and the calm-motion switch.
    Button* help = RoundButton(ctx, root, "HowToPlayBtn", {-230, kBottomRowY, 0}, kRoundButtonSize,
                               "buttonBlue", Palette::kBlue, "iconHelp");
    help->AddListener([m] { m->HowToPlayBtnClick(); });
}

}  // namespace tp
