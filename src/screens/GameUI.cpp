#include "screens/GameUI.h"

#include "board/TileContainer.h"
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

namespace {
constexpr float TIP_POP_TIME = 0.4f;
constexpr float TIP_SHOW_TIME = 2.0f;
constexpr float SAVE_NOTICE_SHOW_TIME = 4.0f;

void Forward(const char* operation) {
    if (Component* board = Helper::GetCurrentTileContainer()) board->Invoke(operation, 0);
}
}  // namespace

void GameUI::Awake() {
    if (GameData::instance) GameData::instance->gameUI = this;
}

void GameUI::Start() {
    UpdateShuffleTx();
    UpdateHintTx();
    UpdateSwitchTx();
}

// ---------------------------------------------------------------- prop texts

std::string GameUI::GetPropString(int propV) const {
    if (propV > 0) return std::to_string(propV);
    return GameTexts::ToUpper(GameTexts::Term(engine(), "GET"));
}

void GameUI::UpdateShuffleTx() {
    if (shufflePropTx && GameData::instance)
        shufflePropTx->text = GetPropString(GameData::instance->currentPlayerData.shuffle());
}

void GameUI::UpdateHintTx() {
    if (hintPropTx && GameData::instance)
        hintPropTx->text = GetPropString(GameData::instance->currentPlayerData.hint());
}

void GameUI::UpdateSwitchTx() {
    if (switchPropTx && GameData::instance)
        switchPropTx->text = GetPropString(GameData::instance->currentPlayerData.switchSet());
}

// ---------------------------------------------------------------- layout and boards

void GameUI::RefreshForBanner() {
    float a = 0;
    const Rect safe = engine().screen().safeArea;
    Camera* camera = engine().mainCamera();
    if (safe.y > 0 && camera && useForConvert) {
        Vec3 world = camera->ScreenToWorldPoint({0, safe.y, 0});
        a = useForConvert->transform().InverseTransformPoint({0, world.y, 0}).y;
    }
    if (gameStage) {
        Vec3& p = gameStage->transform().localPosition;
        p = {p.x, a * 0.5f - 75, 0};
    }
    if (bottomUI) {
        Vec3& p = bottomUI->transform().localPosition;
        p = {p.x, a - 790, 0};
    }
}

void GameUI::InitTheGame() {
    if (tileContainer) tileContainer->gameObject()->SetActive(false);
    if (tileContainerClassic) tileContainerClassic->gameObject()->SetActive(false);
    Component* board = GameData::instance && GameData::instance->gameMode == GameMode::Classic
                           ? tileContainerClassic
                           : tileContainer;
    if (board) board->gameObject()->SetActive(true);
}

std::vector<GameTile*>* GameUI::GetCurrentContainerArr() {
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    return board ? &board->tileArr : nullptr;
}

// ---------------------------------------------------------------- tip and cover

namespace {
// Pops a notice in, shows it for `showTime` seconds and pops it out again; `showing` is set meanwhile.
void PopNotice(GameUI& ui, GameObject* notice, bool GameUI::*showing, float showTime) {
    if (ui.*showing || !notice) return;
    ui.*showing = true;
    notice->SetActive(true);
    Transform& t = notice->transform();
    t.localScale = {0, 0, 1};
    Ref<GameUI> self = ui.RefTo(&ui);
    Ref<GameObject> shown = notice->ref();
    Sequence seq = MakeSequence();
    seq.Append(DOScale(t, Vec3{1, 1, 1}, TIP_POP_TIME).SetEase(Ease::OutBack))
        .AppendInterval(showTime)
        .Append(DOScale(t, Vec3{0, 0, 1}, TIP_POP_TIME).SetEase(Ease::InBack))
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
    if (gd) gd->SavePlayerData();
    if (gameSceneObj) gameSceneObj->SetActive(false);
    if (panel) panel->SetActive(false);
    CloseBlockCover();
    if (Component* board = Helper::GetCurrentTileContainer()) board->gameObject()->SetActive(false);
    if (mainSceneObj) mainSceneObj->SetActive(true);
    if (gd) gd->StartBGM();
}

// ---------------------------------------------------------------- buttons: forwarded to the board by name

void GameUI::ShuffleBtnClick() {
    Forward("ShuffleBtnClick");
}
void GameUI::HintBtnClick() {
    Forward("HintBtnClick");
}
void GameUI::SwitchSetBtnClick() {
    Forward("SwitchSetBtnClick");
}
void GameUI::PauseBtnClick() {
    Forward("PauseBtnClick");
}
void GameUI::TimeBtnClick() {
    Forward("TimeBtnClick");
}
void GameUI::LevelEditorBtnClick() {
    Forward("LevelEditorBtnClick");
}

}  // namespace tp
