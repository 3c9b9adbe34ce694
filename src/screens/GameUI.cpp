/*
 * Runs the in-level HUD: prop counts, screen layout, the choice of board, short notices and the
 * way back to the main screen. Awake publishes the component through GameData, and Start then
 * fills the count texts. RefreshForBanner turns the safe area into bar positions and stores the
 * space left between them in freeArea_, which FitBoardArea reads to scale the board. Button
 * handlers hold no game rules; they pass an operation on to the current board.
 */
#include "screens/GameUI.h"

#include <algorithm>
#include <cmath>

#include "board/BoardController.h"
#include "board/BoardFit.h"
#include "board/BoardOperations.h"
#include "board/Props.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/tween/TweenShortcuts.h"
#include "popups/BlackConver.h"
#include "screens/GameTexts.h"

namespace tp {

void GameUI::Awake() {
    if (GameData::instance) GameData::instance->gameUI = this;
}

void GameUI::Start() {
    for (const Prop& prop : Props()) UpdatePropTx(prop);
}

// ---------------------------------------------------------------- prop texts

std::string GameUI::GetPropString(int propV) const {
    // Zero or a negative count shows the translated "GET" in capitals instead of a number.
    if (propV > 0) return std::to_string(propV);
    return GameTexts::ToUpper(GameTexts::Term(engine(), "GET"));
}

void GameUI::UpdatePropTx(const Prop& prop) {
    // countTx is a pointer to a GameUI member, so the prop's row picks which text field is
    // written. A text that is not set is skipped.
    if (Text* text = this->*prop.countTx; text && GameData::instance)
        text->text = GetPropString(PropCount(prop, GameData::instance->currentPlayerData));
}

void GameUI::UpdateShuffleTx() {
    UpdatePropTx(PropOf(RewardType::shuffle));
}

void GameUI::UpdateHintTx() {
    UpdatePropTx(PropOf(RewardType::hint));
}

void GameUI::UpdateSwitchTx() {
    UpdatePropTx(PropOf(RewardType::switchSet));
}

// ---------------------------------------------------------------- layout and boards

namespace {
// A point of the screen (pixels) in the local space of `parent`.
Vec3 ScreenToLocal(const Camera& camera, const GameObject* parent, Vec2 pixel) {
    // The z of the converted point is replaced by 0 before it goes into the parent's space, so the
    // camera's depth cannot shift the result.
    const Vec3 world = camera.ScreenToWorldPoint({pixel.x, pixel.y, 0});
    return parent ? parent->transform().InverseTransformPoint({world.x, world.y, 0}) : world;
}

// Sizes a bar's colour to span from `edgeY` (the bar's own edge, local y of the bar) out to `outerY` and
// across the window from `left` to `right`.
void SpanBack(GameObject* back, float edgeY, float outerY, float left, float right) {
    if (!back) return;
    Transform& t = back->transform();
    // With a centred pivot the position is simply the middle of the span. The height needs abs
    // because outerY lies below edgeY for the bottom bar and above it for the top bar.
    t.pivot = {0.5f, 0.5f};
    t.localPosition = {(left + right) / 2, (edgeY + outerY) / 2, 0};
    t.size = {right - left, std::abs(outerY - edgeY)};
}
}  // namespace

void GameUI::RefreshForBanner() {
    Camera* camera = engine().mainCamera();
    if (!camera) return;
    const ScreenInfo& screen = engine().screen();
    const Rect safe = screen.safeArea;
    // One parent's space serves both bars and the board area, so their local positions are
    // comparable only while they share it. Without either bar the values stay in world units.
    const GameObject* hud = bottomUI ? bottomUI->parent() : (topUI ? topUI->parent() : nullptr);
    // The safe area and the whole window in the HUD's units. A pixel of margin keeps the colour past the
    // window's edge when the conversion rounds.
    const Vec3 safeLow = ScreenToLocal(*camera, hud, {safe.x, safe.y});
    const Vec3 safeHigh = ScreenToLocal(*camera, hud, {safe.x + safe.width, safe.y + safe.height});
    const Vec3 windowLow = ScreenToLocal(*camera, hud, {-1, -1});
    const Vec3 windowHigh = ScreenToLocal(
        *camera, hud, {static_cast<float>(screen.width) + 1, static_cast<float>(screen.height) + 1});

    float freeBottom = safeLow.y;
    float freeTop = safeHigh.y;
    if (bottomUI) {
        Vec3& p = bottomUI->transform().localPosition;
        p = {p.x, safeLow.y + BOTTOM_UI_Y, 0};
        // Undoes the origin's offset to get the bar's top edge. With safeLow.y = -960 the bar sits
        // at -790 and the free space starts at -620.
        freeBottom = p.y - BOTTOM_UI_Y + BOTTOM_BAR_HEIGHT;
        // Subtracting p moves the window's edges into the bar's own space, which holds while the
        // bar is neither scaled nor rotated. The bar's top edge is 340 - 170 = 170 there.
        SpanBack(bottomBarBack, BOTTOM_BAR_HEIGHT - BOTTOM_UI_Y, windowLow.y - p.y, windowLow.x - p.x,
                 windowHigh.x - p.x);
    }
    if (topUI) {
        Vec3& p = topUI->transform().localPosition;
        p = {p.x, safeHigh.y - TOP_BAR_HEIGHT, 0};
        freeTop = p.y;
        SpanBack(topBarBack, 0, windowHigh.y - p.y, windowLow.x - p.x, windowHigh.x - p.x);
    }
    // Symmetric about the board area's x, inside the safe area's sides.
    const float centreX = gameStage ? gameStage->transform().localPosition.x : 0;
    // The nearer side sets the width for both: a safe area from -540 to 500 round centre 0 gives a
    // half width of 500. The clamps keep the sizes from going negative.
    const float halfWidth = std::max(0.0f, std::min(centreX - safeLow.x, safeHigh.x - centreX));
    freeArea_ = {centreX - halfWidth, freeBottom, 2 * halfWidth, std::max(0.0f, freeTop - freeBottom)};
    if (gameStage) {
        Transform& t = gameStage->transform();
        t.localPosition = {t.localPosition.x, freeBottom + freeArea_.height / 2, 0};
        t.size = {freeArea_.width, freeArea_.height};
    }
    // Must come after freeArea_ is set, since the scale is worked out from it.
    FitBoardArea();
}

void GameUI::FitBoardArea() {
    if (!gameStage) return;
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    // A board without a tile size or with fewer than two columns or rows leaves the previous scale
    // in place.
    if (!board || board->tileSize <= 0 || board->maxColumn < 2 || board->maxRow < 2) return;
    const Vec2 extent = BoardVisibleExtent(board->maxColumn, board->maxRow, board->tileSize);
    const float scale = BoardAreaScale({freeArea_.width, freeArea_.height}, extent);
    gameStage->transform().localScale = {scale, scale, 1};
}

void GameUI::InitTheGame() {
    // Both boards go off before one comes on, so a change of mode cannot leave the two active
    // together. Without GameData the choice falls on tileContainer.
    if (tileContainer) tileContainer->gameObject()->SetActive(false);
    if (tileContainerClassic) tileContainerClassic->gameObject()->SetActive(false);
    Component* board = GameData::instance && GameData::instance->gameMode == GameMode::Classic
                           ? tileContainerClassic
                           : tileContainer;
    if (board) board->gameObject()->SetActive(true);
}

std::vector<GameTile*>* GameUI::GetCurrentContainerArr() {
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    // Points at the board's own vector, not a copy, so changes through it reach the board. It is
    // null when there is no current board.
    return board ? &board->tileArr : nullptr;
}

// ---------------------------------------------------------------- tip and cover

namespace {
// Pops a notice in, shows it for `showTime` seconds and pops it out again; `showing` is set meanwhile.
void PopNotice(GameUI& ui, GameObject* notice, bool GameUI::*showing, float showTime) {
    // A request made while the same notice is up is dropped, not queued. Each notice has its own
    // flag, so different ones may overlap. The tip takes 0.4 + 2 + 0.4 = 2.8 seconds in all.
    if (ui.*showing || !notice) return;
    ui.*showing = true;
    notice->SetActive(true);
    Transform& t = notice->transform();
    t.localScale = {0, 0, 1};
    // The callback runs later, so it holds Refs and checks each one instead of keeping plain
    // pointers to the HUD and the notice.
    Ref<GameUI> self = ui.RefTo(&ui);
    Ref<GameObject> shown = notice->ref();
    Sequence seq = MakeSequence();
    seq.Append(DOScale(t, Vec3{1, 1, 1}, GameUI::TIP_POP_TIME).SetEase(Ease::OutBack))
        .AppendInterval(showTime)
        .Append(DOScale(t, Vec3{0, 0, 1}, GameUI::TIP_POP_TIME).SetEase(Ease::InBack))
        .AppendCallback([self, shown, showing] {
            if (GameObject* o = shown.get()) o->SetActive(false);
            if (GameUI* u = self.get()) u->*showing = false;
        })
        .SetLink(notice->LifetimeToken());
}
}  // namespace

void GameUI::ShowTip() {
    PopNotice(*this, tip, &GameUI::isShowingTip, TIP_SHOW_TIME);
}

void GameUI::ShowSaveNotice() {
    PopNotice(*this, saveNotice, &GameUI::isShowingSaveNotice, SAVE_NOTICE_SHOW_TIME);
}

void GameUI::ShowCopiedNotice() {
    PopNotice(*this, copiedNotice, &GameUI::isShowingCopiedNotice, COPIED_NOTICE_SHOW_TIME);
}

void GameUI::ShowBlackCover() {
    if (!blackConver) return;
    blackConver->gameObject()->SetActive(true);
    blackConver->Open();
}

void GameUI::CloseBlockCover() {
    if (blackConver) blackConver->Close(false, nullptr, true);
}

// ---------------------------------------------------------------- leaving the level

void GameUI::HomeBtnClick(GameObject* panel) {
    GameData* gd = GameData::instance;
    // Progress is saved before the level's objects are switched off.
    if (gd) gd->SavePlayerData();
    if (gameSceneObj) gameSceneObj->SetActive(false);
    if (panel) panel->SetActive(false);
    CloseBlockCover();
    if (Component* board = Helper::GetCurrentTileContainer()) board->gameObject()->SetActive(false);
    if (mainSceneObj) mainSceneObj->SetActive(true);
    if (gd) gd->StartBGM();
}

// ---------------------------------------------------------------- buttons: forwarded to the board by name

void GameUI::PropBtnClick(const Prop& prop) {
    // The count is neither checked nor lowered here; its text changes when UpdatePropTx is next
    // called.
    AskCurrentBoard({prop.operation});
}
void GameUI::ShuffleBtnClick() {
    PropBtnClick(PropOf(RewardType::shuffle));
}
void GameUI::HintBtnClick() {
    PropBtnClick(PropOf(RewardType::hint));
}
void GameUI::SwitchSetBtnClick() {
    PropBtnClick(PropOf(RewardType::switchSet));
}
void GameUI::PauseBtnClick() {
    AskCurrentBoard({BoardOp::PauseBtnClick});
}
void GameUI::TimeBtnClick() {
    AskCurrentBoard({BoardOp::TimeBtnClick});
}
void GameUI::LevelEditorBtnClick() {
    AskCurrentBoard({BoardOp::LevelEditorBtnClick});
}

}  // namespace tp
