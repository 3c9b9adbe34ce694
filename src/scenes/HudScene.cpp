// The HUD of the game screen on the 1080 x 1920 canvas: the top bar (pause, level, time, stars), the bottom
// bar with the three prop buttons and their counts, and the tip. GameUI::RefreshForBanner puts the bars at
// the safe area's edges, runs their colour out to the window's edges and places the board area between them.
#include <string>

#include "board/Props.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/StarDisplay.h"
#include "popups/UiEffects.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "screens/GameTexts.h"
#include "screens/GameUI.h"

namespace tp {

namespace {
using namespace UiKit;

constexpr float kTopBarY = 835;                          // centre of the top bar's row of controls
constexpr float kTopBarHeight = GameUI::TOP_BAR_HEIGHT;  // from the top edge (960) down
constexpr float kTopControlHeight = 124;                 // 44 CSS px on a 390 px wide phone
constexpr float kPropButtonSize = 210;
constexpr float kPropSpacing = 300;

// A prop button with its icon, its name under the icon and a count badge at its top right corner.
GameObject* PropButton(SceneContext& ctx, GameObject* bar, float x, const Prop& prop, Text** countTx) {
    Engine& e = ctx.engine;
    Button* button = ButtonNode(e, prop.hudName, bar, {x, 10, 0}, {kPropButtonSize, kPropButtonSize},
                                prop.buttonSprite, prop.colour);
    GameObject* o = button->gameObject();
    // The name takes two lines where a language needs them (Nouvelles tuiles): the icon sits higher.
    IconNode(e, o, {0, 36, 0}, 92, prop.icon, Palette::kCream);
    Text* label = TextNode(e, "Name", o, {0, -58, 0}, {kPropButtonSize - 16, 80},
                           GameTexts::Term(e, prop.term), 34, Palette::kCream);
    label->outlineColor = {0, 0, 0, 0.25f};
    Image* badge =
        ImageNode(e, "Badge", o, {78, 84, 0}, {120, 74}, "buttonRed", Color::White(), Palette::kBadge);
    badge->raycastTarget = false;
    *countTx = TextNode(e, "Count", badge->gameObject(), {0, 2, 0}, {112, 66}, "0", 42, Color::White());
    (*countTx)->outlineColor = {0.45f, 0.05f, 0.08f, 0.6f};
    return o;
}

void TopBar(SceneContext& ctx, GameUI& ui) {
    Engine& e = ctx.engine;
    GameObject* bar = Node(e, "TopBar", ctx.hudCanvas, {0, 960 - kTopBarHeight, 0}, {1080, kTopBarHeight});
    bar->transform().pivot = {0.5f, 0};
    ui.topUI = bar;
    // One opaque colour from the bar's bottom edge out to the window's top and sides (GameUI sizes it).
    Image* back = ImageNode(e, "Back", bar, {0, kTopBarHeight / 2, 0}, {1080, kTopBarHeight}, "white",
                            Palette::kBar, Palette::kBar);
    back->raycastTarget = true;  // the bar swallows taps that miss its buttons
    ui.topBarBack = back->gameObject();
    GameObject* notch = Node(e, "TopGreen", bar, {0, kTopBarHeight, 0}, {1080, 8});
    notch->transform().pivot = {0.5f, 0};
    AddImage(notch, "white", Palette::kBar, Palette::kBar)->raycastTarget = false;
    notch->SetActive(false);
    auto* adjust = bar->AddComponent<TopSafeAreaAdjust>();
    adjust->topGreen = notch;
    adjust->canvas = ctx.hudCanvas;

    // The row of controls moves with the bar, so it stays just below the safe area's top.
    GameObject* row = Node(e, "Row", bar, {0, kTopBarY - (960 - kTopBarHeight), 0}, {1080, 160});

    Button* pause = ButtonNode(e, "PauseBtn", row, {-440, 0, 0}, {150, 150}, "roundButton", Palette::kOrange);
    IconNode(e, pause->gameObject(), {0, 0, 0}, 84, "iconPause", Palette::kCream);
    pause->AddListener([&ui] { ui.PauseBtnClick(); });
    ui.pauseBtn = pause;

    Image* levelBack = ImageNode(e, "Level", row, {-205, 0, 0}, {270, kTopControlHeight}, "buttonBlue",
                                 Color::White(), Palette::kBlue);
    levelBack->raycastTarget = false;
    ui.levelTx = TextNode(e, "LevelText", levelBack->gameObject(), {0, 2, 0}, {250, 100},
                          GameTexts::Term(e, "LEVEL_SHORT") + "1", 58, Palette::kCream);
    ui.levelTx->outlineColor = {0, 0, 0, 0.25f};

    Button* time =
        ButtonNode(e, "TimeBtn", row, {85, 0, 0}, {280, kTopControlHeight}, "buttonOrange", Palette::kOrange);
    IconNode(e, time->gameObject(), {-92, 0, 0}, 72, "iconTime", Palette::kCream);
    ui.timeTx =
        TextNode(e, "TimeText", time->gameObject(), {32, 2, 0}, {190, 100}, "--:--", 58, Palette::kCream);
    ui.timeTx->outlineColor = {0, 0, 0, 0.25f};
    time->AddListener([&ui] { ui.TimeBtnClick(); });

    Image* starBack = ImageNode(e, "StarDisplay", row, {370, 0, 0}, {260, kTopControlHeight}, "buttonGreen",
                                Color::White(), Palette::kGreen);
    starBack->raycastTarget = false;
    auto* stars = starBack->gameObject()->AddComponent<StarDisplay>();
    stars->star = ImageNode(e, "Star", starBack->gameObject(), {-78, 4, 0}, {104, 104}, "star",
                            Color::White(), {1.0f, 0.84f, 0.2f, 1})
                      ->gameObject();
    stars->star->GetComponent<Image>()->raycastTarget = false;
    stars->starTx =
        TextNode(e, "StarText", starBack->gameObject(), {40, 2, 0}, {160, 100}, "0", 58, Palette::kCream);
    stars->starTx->outlineColor = {0, 0, 0, 0.25f};
    ui.starDisplay = stars;
}

void BottomBar(SceneContext& ctx, GameUI& ui) {
    Engine& e = ctx.engine;
    GameObject* bottom = Node(e, "BottomUI", ctx.hudCanvas, {0, -960 + GameUI::BOTTOM_UI_Y, 0}, {1080, 300});
    ui.bottomUI = bottom;
    // One opaque colour from the bar's top edge out to the window's bottom and sides (GameUI sizes it).
    const float top = GameUI::BOTTOM_BAR_HEIGHT - GameUI::BOTTOM_UI_Y;
    Image* back =
        ImageNode(e, "Back", bottom, {0, top - 190, 0}, {1080, 380}, "white", Palette::kBar, Palette::kBar);
    back->raycastTarget = true;
    ui.bottomBarBack = back->gameObject();

    // The buttons side by side, centred on the bar.
    float x = -kPropSpacing * static_cast<float>(Props().size() - 1) / 2;
    for (const Prop& prop : Props()) {
        GameObject* button = PropButton(ctx, bottom, x, prop, &(ui.*prop.countTx));
        button->GetComponent<Button>()->AddListener([&ui, &prop] { ui.PropBtnClick(prop); });
        ui.*prop.button = button;
        x += kPropSpacing;
    }
}

// A short notice on the popup canvas, so that it shows over an open panel and over the main menu too.
GameObject* Notice(SceneContext& ctx, const char* name, float y, const char* term, float fontSize) {
    Engine& e = ctx.engine;
    GameObject* parent = ctx.popupCanvas ? ctx.popupCanvas : ctx.hudCanvas;
    Image* notice =
        ImageNode(e, name, parent, {0, y, 0}, {860, 140}, "panel", Color::White(), Palette::kPanel);
    notice->raycastTarget = false;
    auto* own = notice->gameObject()->AddComponent<Canvas>();  // above the panels drawn after it
    own->overrideSorting = true;
    own->sortingLayer = "Popup";
    own->sortingOrder = 10;
    TextNode(e, std::string(name) + "Text", notice->gameObject(), {0, 0, 0}, {800, 120},
             GameTexts::Term(e, term), fontSize, Palette::kInk);
    notice->gameObject()->SetActive(false);
    return notice->gameObject();
}
}  // namespace

void BuildHud(SceneContext& ctx) {
    if (!ctx.gameUI || !ctx.hudCanvas) return;
    GameUI& ui = *ctx.gameUI;
    // Safe-area heights are measured from the bottom edge of the canvas: this frame sits there, so a bottom
    // inset of h pixels reads as h units above it.
    ui.useForConvert = Node(ctx.engine, "ScreenBottom", ctx.hudCanvas, {0, -960, 0}, {1080, 0});
    TopBar(ctx, ui);
    BottomBar(ctx, ui);
    ui.tip = Notice(ctx, "Tip", 560, "TIP_NO_VIDEO", 44);
    ui.saveNotice = Notice(ctx, "SaveNotice", 380, "SAVE_FAILED", 40);
    ui.copiedNotice = Notice(ctx, "CopiedNotice", 200, "SHARE_COPIED", 40);
}

}  // namespace tp
