// The tutorial's objects on the game screen: its cover, the pointing hand and the rule caption.
#include "scenes/TutorialScene.h"

#include "game_data/GameData.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/BlackConver.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "screens/GameTutorial.h"

namespace tp {

namespace {
using namespace UiKit;

constexpr float kHandSize = 170;
// The sprite's fingertip sits near its top edge: the sprite hangs below the hand's origin so that the
// fingertip touches the target's centre.
constexpr float kHandSpriteY = -kHandSize / 2 - 35;
constexpr float kRuleCaptionWidth = 1040;
constexpr float kRuleCaptionHeight = 300;  // the bottom bar's props with their badges: -95 to 131 units
constexpr float kRuleCaptionY = 12;
}  // namespace

void BuildTutorial(SceneContext& ctx) {
    Engine& e = ctx.engine;
    GameObject* parent = ctx.gameSceneObj;
    GameObject* root = e.CreateObject("GameTutorial", parent);
    auto* tutorial = root->AddComponent<GameTutorial>();

    // The cover: its own canvas on the layer "Cover", above the board and the HUD, below "tutorial". It
    // catches the taps meant for the HUD; the board reads its taps itself and takes only marked tiles.
    GameObject* cover = Node(e, "TutorialCover", root, {0, 0, 0}, {4000, 4000});
    ctx.CoverWindow(cover);
    auto* canvas = cover->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayer = "Cover";
    Image* image = AddImage(cover, "white", Palette::kCover, Palette::kCover);
    image->raycastTarget = true;
    if (!image->sprite) image->color = Palette::kCover;
    tutorial->blackConvert = cover->AddComponent<BlackConver>();
    cover->SetActive(false);

    // The hand points up; the tutorial turns it over for the buttons at the bottom of the screen.
    GameObject* hand = e.CreateObject("TutorialHand", root);
    GameObject* sprite = e.CreateObject("HandSprite", hand);
    sprite->transform().localPosition = {0, kHandSpriteY, 0};
    auto* r = sprite->AddComponent<SpriteRenderer>();
    r->sprite = SceneAssets::Sprite("hand");
    r->sortingLayer = GameTutorial::TOTURIAL_LAYER;
    r->sortingOrder = GameTutorial::HAND_SORTING_ORDER;
    r->size = {kHandSize, kHandSize};
    hand->SetActive(false);
    tutorial->handObj = hand;
    tutorial->handSprite = sprite;

    // The rule caption: cream on ink over the bottom bar (whose props level 1 does not use), so it moves
    // with the bar on every screen shape and never covers a tile; on the tutorial layer so the cover does
    // not dim it; it takes no taps.
    GameObject* bar = ctx.hudCanvas ? ctx.hudCanvas->Find("BottomUI") : nullptr;
    // Tall enough to lie over the prop buttons' count badges too, which stand out of the buttons' tops.
    GameObject* caption = Node(e, "RuleCaption", bar ? bar : root, {0, kRuleCaptionY, 0},
                               {kRuleCaptionWidth, kRuleCaptionHeight});
    auto* captionCanvas = caption->AddComponent<Canvas>();
    captionCanvas->overrideSorting = true;
    captionCanvas->sortingLayer = GameTutorial::TOTURIAL_LAYER;
    captionCanvas->sortingOrder = GameTutorial::HAND_SORTING_ORDER - 1;
    AddImage(caption, "white", Palette::kInk, Palette::kInk)->raycastTarget = false;
    tutorial->ruleCaptionTx =
        TextNode(e, "Text", caption, {0, 0, 0}, {kRuleCaptionWidth - 60, 210}, "", 44, Palette::kCream);
    caption->SetActive(false);
    tutorial->ruleCaption = caption;

    if (ctx.gameData) ctx.gameData->gameTutorial = tutorial;
}

}  // namespace tp
