// The dimming cover and the five panels of a level, on the popup canvas. The cover draws on the sorting
// layer "Cover", below "tutorial" (a highlighted HUD button stays visible over it) and below the panels
// ("Popup"). Every panel starts hidden; the popup routing opens it.
#include <algorithm>
#include <iterator>
#include <string>

#include "board/Props.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/BlackConver.h"
#include "popups/MainControl.h"
#include "popups/Panels.h"
#include "popups/UiEffects.h"
#include "popups/WayBack.h"
#include "scenes/LevelCompleteLayout.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "screens/GameTexts.h"
#include "screens/GameUI.h"

namespace tp {

namespace {
using namespace UiKit;

// Shared by the panel root and body, the text rows of Line, the views and the corner placement in
// CloseCorner, so changing it moves or resizes all of these together.
constexpr float kPanelWidth = 920;
constexpr float kHeaderWidth = 620;
constexpr float kCloseSize = 132;                  // 47 CSS px on a 390 px wide phone
constexpr Color kStarGold{1.0f, 0.82f, 0.28f, 1};  // the rating stars

// Looks the term up while the scene is being built and returns a std::string, so callers can join
// it to other text, as PropReward does with its "+1 " prefix.
std::string T(SceneContext& ctx, const char* term) {
    return GameTexts::Term(ctx.engine, term);
}

// Builds the dimming cover as a hidden 4000 by 4000 node under the popup canvas and registers it
// with CoverWindow. The returned component is what BuildPanels stores in the GameUI.
BlackConver* Cover(SceneContext& ctx) {
    GameObject* o = Node(ctx.engine, "BlackConver", ctx.popupCanvas, {0, 0, 0}, {4000, 4000});
    o->SetActive(false);
    ctx.CoverWindow(o);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayer = "Cover";
    Image* image = AddImage(o, "white", Palette::kCover, Palette::kCover);
    image->raycastTarget = true;  // swallows taps meant for the board and the HUD
    // Without the "white" sprite the colour is set here explicitly, so the image still carries the
    // translucent kCover (alpha 0.72) by the time BlackConver is attached below.
    if (!image->sprite) image->color = Palette::kCover;
    return o->AddComponent<BlackConver>();  // coverColor left at black: it takes the image's colour
}

// A panel: its root (hidden, carrying the panel component), a body, a header with the title.
template <class Panel>
Panel* PanelRoot(SceneContext& ctx, const char* name, float height, const std::string& title,
                 GameObject** body) {
    // Body and Header are siblings under the root, and the builders hang their own rows and views
    // on the root as well, after these two. The header's centre lies 10 units under the panel's
    // top edge: at height 900 that edge is at 450, so the 150 high header covers 365 to 515 and
    // stands out above the body. The body pointer is written without a check, so callers must pass
    // a valid address.
    Engine& e = ctx.engine;
    GameObject* root = Node(e, name, ctx.popupCanvas, {0, 0, 0}, {kPanelWidth, height});
    // The root is switched off before the panel component is attached, so the component and the
    // children that follow are added to a hidden panel.
    root->SetActive(false);
    auto* panel = root->AddComponent<Panel>();
    Image* back = ImageNode(e, "Body", root, {0, 0, 0}, {kPanelWidth, height}, "panel", Color::White(),
                            Palette::kPanel);
    // The body takes taps itself, so one that lands between the buttons stops at the panel.
    // Decorative images laid over it turn raycastTarget off instead.
    back->raycastTarget = true;
    // Narrower than the body, so the close button at the top right corner stays clear of it.
    Image* header = ImageNode(e, "Header", root, {0, height / 2 - 10, 0}, {kHeaderWidth, 150}, "panelHeader",
                              Color::White(), Palette::kHeader);
    header->raycastTarget = false;
    Text* titleTx = TextNode(e, "Title", header->gameObject(), {0, 4, 0}, {kHeaderWidth - 40, 120}, title, 66,
                             Palette::kCream);
    titleTx->outlineColor = {0.55f, 0.25f, 0.05f, 0.6f};
    *body = back->gameObject();
    return panel;
}

// A wide button with an optional icon and a label.
Button* WideButton(SceneContext& ctx, GameObject* parent, const char* name, Vec3 pos, float width,
                   const char* sprite, Color fallback, const char* icon, const std::string& label) {
    Engine& e = ctx.engine;
    Button* b = ButtonNode(e, name, parent, pos, {width, 150}, sprite, fallback);
    // With an icon at the left the label's box starts clear of it (by more than the 4 CSS px the label test
    // asks), so a long word (Recommencer) shrinks before it reaches the icon.
    float textX = 0, textWidth = width - 120;
    // A null or empty icon name keeps the centred label, whose box is 120 units narrower than the
    // button: 340 units on the 460 wide give-up button.
    if (icon && *icon) {
        IconNode(e, b->gameObject(), {-width / 2 + 62, 0, 0}, 72, icon, Palette::kCream);
        // Example for width 380: the 72 unit icon is centred at -128 and ends at -92, while the
        // label box runs from -78 to 168, so textX is 45 and textWidth 246. The centre is 45 for
        // every width; only the box grows, being 134 units narrower than the button.
        const float left = -width / 2 + 112, right = width / 2 - 22;
        textX = (left + right) / 2;
        textWidth = right - left;
    }
    Text* t =
        TextNode(e, "Label", b->gameObject(), {textX, 2, 0}, {textWidth, 120}, label, 58, Palette::kCream);
    t->outlineColor = {0, 0, 0, 0.25f};
    return b;
}

// A round close button at the panel's top right corner.
Button* CloseCorner(SceneContext& ctx, GameObject* parent, float panelHeight) {
    // The inset leaves 4 units between the button and the panel's edges. With these sizes it is
    // 70, so the button is centred at x = 390 and covers 324 to 456, while the header ends at 310.
    // A wider header or a larger button would use up those 14 units.
    const float inset = 4 + kCloseSize / 2;
    Button* b =
        ButtonNode(ctx.engine, "CloseBtn", parent, {kPanelWidth / 2 - inset, panelHeight / 2 - inset, 0},
                   {kCloseSize, kCloseSize}, "buttonRed", Palette::kRed);
    IconNode(ctx.engine, b->gameObject(), {0, 0, 0}, 64, "iconClose", Palette::kCream);
    return b;
}

// Adds a centred row of ink text in a box 800 units wide, 60 in from each side of the panel. Only
// the height, the text and the size differ between rows.
Text* Line(SceneContext& ctx, GameObject* parent, const char* name, float y, const std::string& text,
           float size = 50) {
    return TextNode(ctx.engine, name, parent, {0, y, 0}, {kPanelWidth - 120, 140}, text, size, Palette::kInk);
}

// A view groups rows so that they can be shown or hidden with one SetActive call. It sits at its
// parent's centre, so positions inside it read the same as positions on the panel root, and views
// of one panel can lie over each other.
GameObject* View(SceneContext& ctx, GameObject* parent, const char* name) {
    return Node(ctx.engine, name, parent, {0, 0, 0}, {kPanelWidth, 100});
}

// ---------------------------------------------------------------- level complete

LevelCompletePanel* LevelComplete(SceneContext& ctx, bool forMainMenu) {
    // Builds three views on one root: the summary, the rating and the sharing. They occupy the
    // same area, so only one is meant to be visible at a time; the panel receives a pointer to
    // each in order to switch between them.
    Engine& e = ctx.engine;
    constexpr float H = 1240;
    GameObject* body = nullptr;
    auto* p = PanelRoot<LevelCompletePanel>(ctx, "LevelCompletePanel", H, T(ctx, "LEVEL_COMPLETE"), &body);
    GameObject* root = p->gameObject();
    p->gameUI = ctx.gameUI;
    p->isForMainSceneUI = forMainMenu;
    p->emptyStarSprite = SceneAssets::Sprite("starEmpty");
    p->fullStarSprite = SceneAssets::Sprite("star");

    // Summary.
    GameObject* sum = View(ctx, root, "LevelCompleteContent");
    p->levelCompleteContent = sum;
    Image* bigStar = ImageNode(e, "BigStar", sum, {-200, 340, 0}, {150, 150}, "star", Color::White(),
                               {1.0f, 0.84f, 0.2f, 1});
    bigStar->raycastTarget = false;
    bigStar->gameObject()->AddComponent<PopUpEffect>()->loop = -1;
    p->starTx = TextNode(e, "StarText", sum, {-60, 340, 0}, {160, 110}, "0", 72, Palette::kInk);
    IconNode(e, sum, {110, 340, 0}, 96, "iconTime", Palette::kOrange);
    p->timeTx = TextNode(e, "TimeText", sum, {250, 340, 0}, {180, 110}, "0", 72, Palette::kInk);

    Line(ctx, sum, "RewardText", 210, T(ctx, "REWARD_TEXT"), 44);
    Image* barBack = ImageNode(e, "BarBack", sum, {0, 110, 0}, {820, 76}, "bombBarBack", Color::White(),
                               {0.85f, 0.8f, 0.72f, 1});
    barBack->raycastTarget = false;
    // The left end of the reward bar, also used to place the node marks. The 820 wide background
    // starts at -410, so the fill begins 10 units inside it.
    constexpr float kBarLeft = -400;
    GameObject* bar = Node(e, "ProgressBar", sum, {kBarLeft, 110, 0},
                           {static_cast<float>(LevelCompletePanel::PROGRESS_BAR_MIN_WIDTH), 56});
    // With the pivot at the left edge, a change of width extends the bar to the right only. A
    // centred pivot would make it grow both ways and the node marks would no longer match its end.
    bar->transform().pivot = {0, 0.5f};
    AddImage(bar, "bombBarFill", Palette::kGreen, Palette::kGreen)->raycastTarget = false;
    p->progressBar = bar;
    // The reward nodes on the bar and the props they grant, with the counters under them.
    const size_t nodes = std::min(std::size(LevelCompletePanel::NODE_REWARDS), p->progressBarNodeArr.size());
    for (size_t i = 0; i < nodes; ++i) {
        const Prop& prop = PropOf(LevelCompletePanel::NODE_REWARDS[i]);
        // Where the bar ends when it grants the node's prop.
        const float x = kBarLeft + LevelCompletePanel::BarWidth(p->progressBarNodeArr[i]);
        Image* mark = ImageNode(e, "Node", sum, {x, 110, 0}, {20, 90}, "white", Palette::kInk, Palette::kInk);
        mark->raycastTarget = false;
        // The chips are spaced evenly, at -260, 0 and 260 for the first three, and do not follow
        // the marks, whose distance depends on the node values.
        const float cx = -260 + static_cast<float>(i) * 260;
        Image* chip = ImageNode(e, "Prop", sum, {cx, -30, 0}, {130, 130}, prop.buttonSprite, Color::White(),
                                prop.colour);
        chip->raycastTarget = false;
        IconNode(e, chip->gameObject(), {0, 0, 0}, 76, prop.icon, Palette::kCream);
        // summaryTx is a pointer to a member of the panel, so the prop, not its place in the row,
        // decides which field receives this counter. If NODE_REWARDS held the same prop twice, the
        // later counter would replace the earlier one in that field.
        p->*prop.summaryTx = TextNode(e, "Count", sum, {cx + 100, -30, 0}, {100, 90}, "0", 60, Palette::kInk);
    }
    Button* next = WideButton(ctx, sum, "NextBtn", {0, -220, 0}, 560, "buttonGreen", Palette::kGreen,
                              "iconNext", T(ctx, "NEXT"));
    next->gameObject()->AddComponent<ButtonTipEffect>();
    next->gameObject()->AddComponent<MainControl>();
    // The listeners capture the panel as a raw pointer. The buttons are children of that panel, so
    // they belong to the same object tree as the component they call.
    next->AddListener([p] { p->NextBtnClick(); });
    Button* restart = WideButton(ctx, sum, "RestartBtn", {-200, -420, 0}, 380, "buttonOrange",
                                 Palette::kOrange, "iconRestart", T(ctx, "RESTART"));
    restart->AddListener([p] { p->RestartBtnClick(); });
    Button* rate = WideButton(ctx, sum, "RateBtn", {200, -420, 0}, 380, "buttonBlue", Palette::kBlue,
                              "iconRate", T(ctx, "RATE"));
    rate->AddListener([p] { p->RateBtnClick(); });
    p->rateBtnObj = rate->gameObject();
    // Share has the same position and size as Rate, so the two must not be active together. Rate
    // is the one left active here, and the panel gets both objects so that it can swap them.
    Button* share = WideButton(ctx, sum, "ShareBtn", {200, -420, 0}, 380, "buttonBlue", Palette::kBlue,
                               "iconShare", T(ctx, "SHARE"));
    share->AddListener([p] { p->ShareBtnClick(); });
    p->shareBtnObj = share->gameObject();
    share->gameObject()->SetActive(false);

    // Rating.
    GameObject* rateView = View(ctx, root, "RateContent");
    p->rateContent = rateView;
    Text* ask = Line(ctx, rateView, "LikeThisText", 380, T(ctx, "RATE_TITLE"), 60);
    p->likeThisTxObj = ask->gameObject();
    Line(ctx, rateView, "RateText", 270, T(ctx, "RATE_TEXT"), 46);
    // The star centres run from -320 to 320 in steps of 160, which leaves 20 units between the 140
    // wide stars. They are pushed into starsObjArr from left to right, so index 0 is the leftmost
    // star.
    for (int i = 0; i < 5; ++i) {
        Button* star = ButtonNode(e, "Star", rateView, {-320.0f + static_cast<float>(i) * 160, 100, 0},
                                  {140, 140}, "star", {1.0f, 0.84f, 0.2f, 1});
        GameObject* starObj = star->gameObject();
        // Gold: the outline of an empty star shows on the light panel, a filled one stays warm.
        if (Image* image = starObj->GetComponent<Image>(); image && image->sprite) image->color = kStarGold;
        p->starsObjArr.push_back(starObj);
        if (i == 0) starObj->AddComponent<MainControl>();  // the rating starts from the first star
        // starObj is captured by value, so each listener passes its own star to the shared
        // handler, which can tell from it which one was tapped.
        star->AddListener([p, starObj] { p->StarsBtnClick(starObj); });
    }
    // Starts hidden. The panel keeps both this object and the question text above, so either can
    // be shown or hidden without touching the rest of the view.
    Text* thanks = Line(ctx, rateView, "ThankText", -60, T(ctx, "THANKS"), 72);
    thanks->color = Palette::kRed;
    p->thankTxObj = thanks->gameObject();
    thanks->gameObject()->SetActive(false);
    Button* submit = WideButton(ctx, rateView, "SubmitBtn", {0, -260, 0}, 520, "buttonGreen", Palette::kGreen,
                                "iconCheck", T(ctx, "SUBMIT"));
    auto* submitData = submit->gameObject()->AddComponent<SubmitBtn>();
    // Depends on WideButton naming its text node "Label". The result is used straight away, so a
    // new name there has to be repeated here.
    submitData->submitTx = submit->gameObject()->Find("Label")->GetComponent<Text>();
    p->submitBtn = submitData;
    submit->AddListener([p] { p->SubmitBtnClick(); });
    // The button hangs on the view, so it disappears with it, but it is placed by the panel's
    // height H because the view node itself is only 100 units high.
    Button* rateClose = CloseCorner(ctx, rateView, H);
    p->closeBtnObj = rateClose->gameObject();
    rateClose->gameObject()->AddComponent<WayBack>();
    rateClose->AddListener([p] { p->RateContentCloseBtnClick(); });

    // Sharing.
    GameObject* shareView = View(ctx, root, "ShareContent");
    p->shareContent = shareView;
    Line(ctx, shareView, "ShareTitle", 300, T(ctx, "SHARE_TITLE"), 72);
    Line(ctx, shareView, "ShareText", 150, T(ctx, "SHARE_TEXT"), 48);
    Button* shareNow = WideButton(ctx, shareView, "ShareBtn", {0, -150, 0}, 560, "buttonBlue", Palette::kBlue,
                                  "iconShare", T(ctx, "SHARE"));
    shareNow->gameObject()->AddComponent<ButtonTipEffect>();
    shareNow->gameObject()->AddComponent<MainControl>();
    shareNow->AddListener([p] { p->ShareContentShareBtnClick(); });
    Button* shareClose = CloseCorner(ctx, shareView, H);
    shareClose->gameObject()->AddComponent<WayBack>();
    shareClose->AddListener([p] { p->ShareContentCloseBtn(); });

    // Runs after the views and the objects inside them have been handed to the panel. Content
    // added to the panel later belongs above this call.
    p->ResetContents();
    (void)body;
    return p;
}
}  // namespace

// Builds the same panel on another canvas. The context is copied so that replacing popupCanvas,
// which PanelRoot uses as the parent, leaves the caller's context unchanged; the copy still refers
// to the same engine. Nothing is stored in the GameUI, so the caller has to keep the returned
// pointer.
LevelCompletePanel* BuildLevelCompletePanel(SceneContext& ctx, GameObject* canvas, bool forMainMenu) {
    SceneContext on = ctx;
    on.popupCanvas = canvas;
    return LevelComplete(on, forMainMenu);
}

namespace {

// ---------------------------------------------------------------- time up and bomb

// The continue offer of a lost level: continue after a rewarded ad, or give up.
template <class Panel>
void ContinueOffer(SceneContext& ctx, GameObject* parent, Panel* p, float textY, const std::string& text) {
    // Works for any panel type that has FreeBtnClick and NoThankBtnClick. The rows go under the
    // given parent: TimeUp passes a view that can be hidden as a whole, BombExploded passes the
    // panel root.
    Line(ctx, parent, "Text", textY, text, 50);
    Button* free = WideButton(ctx, parent, "FreeBtn", {0, -80, 0}, 600, "buttonGreen", Palette::kGreen,
                              "iconAd", T(ctx, "CONTINUE"));
    free->gameObject()->AddComponent<ButtonTipEffect>();
    free->gameObject()->AddComponent<MainControl>();
    free->AddListener([p] { p->FreeBtnClick(); });
    Button* giveUp = WideButton(ctx, parent, "NoThankBtn", {0, -260, 0}, 460, "buttonGrey", Palette::kGrey,
                                nullptr, T(ctx, "GIVE_UP"));
    giveUp->AddListener([p] { p->NoThankBtnClick(); });
}

TimeUpPanel* TimeUp(SceneContext& ctx) {
    constexpr float H = 900;
    GameObject* body = nullptr;
    auto* p = PanelRoot<TimeUpPanel>(ctx, "TimeUpPanel", H, T(ctx, "TIME_UP"), &body);
    GameObject* root = p->gameObject();
    // Placed on the root and not in a view, so the clock stays in place whichever of the two
    // contents is shown.
    IconNode(ctx.engine, root, {0, 230, 0}, 150, "iconTime", Palette::kOrange);
    p->watchVideoContent = View(ctx, root, "WatchVideoContent");
    ContinueOffer(ctx, p->watchVideoContent, p, 90, T(ctx, "TIME_UP_TEXT"));
    // After the one continue: the same three rows, the message saying why only a restart is left, Restart in
    // the continue's place and Home in the give-up's.
    p->restartContent = View(ctx, root, "RestartContent");
    Line(ctx, p->restartContent, "Text", 90, T(ctx, "TIME_UP_AGAIN_TEXT"), 50);
    Button* restart = WideButton(ctx, p->restartContent, "RestartBtn", {0, -80, 0}, 600, "buttonOrange",
                                 Palette::kOrange, "iconRestart", T(ctx, "RESTART"));
    restart->gameObject()->AddComponent<MainControl>();
    restart->AddListener([p] { p->RestartBtnClick(); });
    Button* home = WideButton(ctx, p->restartContent, "HomeBtn", {0, -260, 0}, 460, "buttonBlue",
                              Palette::kBlue, "iconHome", T(ctx, "HOME"));
    // The listener runs long after this function has returned, so it captures a copy of the
    // pointer and not the context reference. The root goes along to tell HomeBtnClick which panel
    // the tap came from.
    GameUI* ui = ctx.gameUI;
    home->AddListener([ui, root] {
        if (ui) ui->HomeBtnClick(root);
    });
    // The panel starts with the offer: both contents use the same rows, at 90, -80 and -260, and
    // would overlap if they were active together.
    p->restartContent->SetActive(false);
    (void)body;
    return p;
}

BombExplodePanel* BombExploded(SceneContext& ctx) {
    constexpr float H = 900;
    GameObject* body = nullptr;
    auto* p = PanelRoot<BombExplodePanel>(ctx, "BombExplodePanel", H, T(ctx, "BOMB_EXPLODED"), &body);
    Image* bomb = ImageNode(ctx.engine, "Bomb", p->gameObject(), {0, 230, 0}, {160, 160}, "bomb",
                            Color::White(), Palette::kInk);
    bomb->raycastTarget = false;
    bomb->gameObject()->AddComponent<PopUpEffect>()->loop = -1;
    ContinueOffer(ctx, p->gameObject(), p, 90, T(ctx, "BOMB_EXPLODED_TEXT"));
    (void)body;
    return p;
}

// ---------------------------------------------------------------- pause

GamePausePanel* Pause(SceneContext& ctx) {
    Engine& e = ctx.engine;
    constexpr float H = 1000;
    GameObject* body = nullptr;
    auto* p = PanelRoot<GamePausePanel>(ctx, "GamePausePanel", H, T(ctx, "PAUSED"), &body);
    GameObject* root = p->gameObject();
    // Each row ties a button to its panel: mark is the address of the panel field that receives
    // the "Off" image, and click is the method that the button calls. This lets one loop build the
    // three toggles.
    struct Toggle {
        const char* name;
        const char* icon;
        const char* term;
        Image** mark;
        void (GamePausePanel::*click)();
    } toggles[] = {
        {"SoundBtn", "iconSound", "SOUND", &p->soundCloseImg, &GamePausePanel::SoundBtnClick},
        {"MusicBtn", "iconMusic", "MUSIC", &p->musicCloseImg, &GamePausePanel::MusicBtnClick},
        {"ShakeBtn", "iconVibration", "VIBRATION", &p->shakeCloseImg, &GamePausePanel::ShakeBtnClick}};
    // The bound has to match the number of rows in the table. The buttons are centred at -270, 0
    // and 270; at 170 units wide they stand 100 units apart.
    for (int i = 0; i < 3; ++i) {
        const float x = -270.0f + static_cast<float>(i) * 270;
        Button* b =
            ButtonNode(e, toggles[i].name, root, {x, 230, 0}, {170, 170}, "buttonBlue", Palette::kBlue);
        IconNode(e, b->gameObject(), {0, 0, 0}, 96, toggles[i].icon, Palette::kCream);
        Image* mark = ImageNode(e, "Off", b->gameObject(), {0, 0, 0}, {150, 150}, "offMark", Color::White(),
                                {0.9f, 0.2f, 0.2f, 0.6f});
        // The mark covers most of the button, so it must let taps through to it. It starts hidden,
        // and the panel controls it through the field filled below.
        mark->raycastTarget = false;
        mark->gameObject()->SetActive(false);
        *toggles[i].mark = mark;
        // The method pointer is copied into the listener because the table is a local array that
        // is gone once Pause returns.
        b->AddListener([p, click = toggles[i].click] { (p->*click)(); });
        TextNode(e, "Name", root, {x, 110, 0}, {250, 60}, T(ctx, toggles[i].term), 38, Palette::kInk);
    }
    Button* resume = WideButton(ctx, root, "ResumeBtn", {0, -60, 0}, 600, "buttonGreen", Palette::kGreen,
                                "iconPlay", T(ctx, "RESUME"));
    resume->gameObject()->AddComponent<MainControl>();
    // This panel has no corner close button, so Resume carries the WayBack component that the
    // close buttons have in the other panels.
    resume->gameObject()->AddComponent<WayBack>();  // back to play
    resume->AddListener([p] { p->ResumeBtnClick(); });
    Button* restart = WideButton(ctx, root, "RestartBtn", {-160, -260, 0}, 420, "buttonOrange",
                                 Palette::kOrange, "iconRestart", T(ctx, "RESTART"));
    restart->AddListener([p] { p->RestartBtnClick(); });
    // Home is a plain icon button because it shares the row with Restart: Restart covers -370 to
    // 50 and Home 165 to 335.
    Button* home = ButtonNode(e, "HomeBtn", root, {250, -260, 0}, {170, 150}, "buttonBlue", Palette::kBlue);
    IconNode(e, home->gameObject(), {0, 0, 0}, 90, "iconHome", Palette::kCream);
    GameUI* ui = ctx.gameUI;
    home->AddListener([ui, root] {
        if (ui) ui->HomeBtnClick(root);
    });
    (void)body;
    return p;
}

// ---------------------------------------------------------------- prop reward

GetPropRewardPanel* PropReward(SceneContext& ctx) {
    Engine& e = ctx.engine;
    constexpr float H = 900;
    GameObject* body = nullptr;
    auto* p = PanelRoot<GetPropRewardPanel>(ctx, "GetPropRewardPanel", H, T(ctx, "GET_PROP_TITLE"), &body);
    GameObject* root = p->gameObject();
    p->gameUI = ctx.gameUI;
    // Every prop gets its own view at the same place, and all of them start hidden; the panel
    // shows the one it offers. The text and the buttons below are on the root, shared by all the
    // props.
    for (const Prop& prop : Props()) {
        GameObject* view = View(ctx, root, prop.offerName);
        Image* chip = ImageNode(e, "Prop", view, {0, 220, 0}, {190, 190}, prop.buttonSprite, Color::White(),
                                prop.colour);
        chip->raycastTarget = false;
        IconNode(e, chip->gameObject(), {0, 0, 0}, 110, prop.icon, Palette::kCream);
        Line(ctx, view, "Name", 80, "+1 " + T(ctx, prop.term), 58);
        view->SetActive(false);
        // offer is a pointer to a member of the panel, so each entry of Props() needs a field of
        // its own there; two entries with the same field would leave only the later view reachable
        // through it.
        p->*prop.offer = view;
    }
    Line(ctx, root, "Text", -20, T(ctx, "GET_PROP_TEXT"), 44);
    Button* free = WideButton(ctx, root, "GetRewardBtn", {0, -200, 0}, 560, "buttonGreen", Palette::kGreen,
                              "iconAd", T(ctx, "FREE"));
    free->gameObject()->AddComponent<ButtonTipEffect>();
    free->gameObject()->AddComponent<MainControl>();
    free->AddListener([p] { p->GetRewardBtnClick(); });
    Button* close = CloseCorner(ctx, root, H);
    close->gameObject()->AddComponent<WayBack>();
    close->AddListener([p] { p->ClockBtnClick(); });
    (void)body;
    return p;
}
}  // namespace

// Expects the context to hold the GameUI and the popup canvas already, so the step that fills them
// has to run first. If either is null, nothing is built and the panel fields of the GameUI keep
// their values.
void BuildPanels(SceneContext& ctx) {
    if (!ctx.gameUI || !ctx.popupCanvas) return;
    GameUI& ui = *ctx.gameUI;
    // The cover is created before the panels, so it precedes them among the children of the popup
    // canvas.
    ui.blackConver = Cover(ctx);
    ui.levelCompletePanel = LevelComplete(ctx, false);
    ui.timeUpPanel = TimeUp(ctx);
    ui.bombExplodePanel = BombExploded(ctx);
    ui.gamePausePanel = Pause(ctx);
    ui.getPropRewardPanel = PropReward(ctx);
}

}  // namespace tp
