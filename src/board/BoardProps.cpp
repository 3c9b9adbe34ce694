// The hint and switch-set props and the auto-hint countdown.
//
// The hint pulses the tiles of the current matchable set. When the player goes a while without a match, the
// auto-hint countdown either shows a free hint (the first levels) or pulses the HUD's hint button. The switch
// set changes every tile's picture to another tile set, drawn from a pool shared by both modes that hands out
// every other set once before it is refilled; the change sweeps diagonally across the board.
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"

namespace tp {

namespace {

using B = BoardController;

// Levels whose auto-hint shows the set itself.
bool IsFreeHintLevel(const BoardController& board, int32_t level) {
    return level <= (board.IsLink() ? B::LINK_LAST_FREE_HINT_LEVEL : B::CLASSIC_LAST_FREE_HINT_LEVEL);
}

// Waits, then either shows a free hint (which restarts the countdown) or pulses the hint button, again and
// again. The level is read anew before every wait.
Routine HintCountDown(BoardController* self) {
    for (;;) {
        GameData* gd = GameData::instance;
        if (!gd || gd->isEditorMode) co_return;
        if (IsFreeHintLevel(*self, gd->currentLvIndex)) {
            co_await WaitForSeconds(B::FREE_HINT_WAIT);
            self->UseHint();  // starts a fresh countdown in place of this one
            co_return;
        }
        co_await WaitForSeconds(B::ATTENTION_WAIT);
        if (self->gameUI) self->ShowAttentionEffect(self->gameUI->hintBtnObj);
    }
}

}  // namespace

void BoardController::HintBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd || gd->currentGameState == GameState::pause || gd->currentTileTotalCnt <= 0) return;
    PlayerData& record = gd->currentPlayerData;
    if (IsLink())
        record.isClickHint = true;
    else
        record.isClickHintClassic = true;
    if (record.hint() <= 0) {
        OpenGetPropRewardPanel(RewardType::hint);
        return;
    }
    UseHint();
    // The count is spent even when no set was found to show.
    gd->currentPlayerData.hint(gd->currentPlayerData.hint() - 1);
    if (gameUI) gameUI->UpdateHintTx();
    if (IsTutorialMode()) gd->gameTutorial->GotoNext();
}

void BoardController::UseHint() {
    const std::vector<GameTile*> set = GetMatchableTileList();
    if (!set.empty()) {
        for (GameTile* tile : set)
            if (tile) tile->ShowHintEffect();
        CooldownBtns(HINT_COOLDOWN);
    }
    StopHintCountDown();
    StartHintCountDown();
}

void BoardController::StartHintCountDown() {
    StopHintCountDown();
    if (IsLevelFinished()) return;
    hintCountDownHandle = StartRoutine(HintCountDown(this));
}

void BoardController::StopHintCountDown() {
    if (!hintCountDownHandle.Running()) return;
    hintCountDownHandle.Stop();
    if (gameUI && gameUI->hintBtnObj) gameUI->hintBtnObj->transform().localScale = {1, 1, 1};
}

void BoardController::SwitchSetBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd || gd->currentGameState != GameState::normal || gd->currentTileTotalCnt <= 0) return;
    PlayerData& record = gd->currentPlayerData;
    record.isClickSwitch = true;  // one flag for both modes
    if (record.switchSet() <= 0) {
        OpenGetPropRewardPanel(RewardType::switchSet);
        return;
    }
    SwitchSet();
    gd->currentPlayerData.switchSet(gd->currentPlayerData.switchSet() - 1);
    if (gameUI) gameUI->UpdateSwitchTx();
    if (IsTutorialMode()) gd->gameTutorial->GotoNext();
}

void BoardController::SwitchSet() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    StopHintCountDown();
    StartHintCountDown();
    CooldownBtns(SWITCH_COOLDOWN);

    // Choose the new set from the shared pool; the pool is refilled with every other set when it runs dry.
    PlayerData record = Helper::PD();
    const int32_t current = IsLink() ? record.choiseSet : record.choiseSetClassc;
    std::vector<int32_t> pool = record.switchSetPoolList.value_or(std::vector<int32_t>{});
    int32_t chosen = current;
    for (;;) {
        if (pool.empty()) {
            for (int32_t set = 0; set < GameData::TILE_SET_COUNT; ++set)
                if (set != current) pool.push_back(set);
        }
        const int32_t index = Random::Range(0, static_cast<int32_t>(pool.size()));
        chosen = pool[static_cast<size_t>(index)];
        pool.erase(pool.begin() + index);
        if (chosen < 0 || chosen >= GameData::TILE_SET_COUNT) {
            // A stored pool with a number that names no tile set: drop it like a used entry.
            Log::Warning("switch set: dropping set " + std::to_string(chosen) +
                         " from the pool, no such tile set");
            continue;
        }
        gd->currentSet = chosen;
        if (chosen != current) break;
    }
    if (IsLink())
        record.choiseSet = chosen;
    else
        record.choiseSetClassc = chosen;
    record.switchSetPoolList = pool;
    Helper::PD(record);

    PauseForWhile(SWITCH_PAUSE);
    const int32_t direction = Random::Range(0, 4);
    selectList.clear();
    gd->PlaySound("switchSet", -1, false);

    // The change sweeps diagonally from one corner: each tile flips after a delay by its cell.
    for (GameTile* tile : tileArr) {
        if (!tile) continue;
        tile->IsSelected(false);
        int32_t steps = 0;
        switch (direction) {
            case 0:
                steps = tile->column + tile->row;
                break;
            case 1:
                steps = maxRow + tile->column - tile->row;
                break;
            case 2:
                steps = maxColumn + tile->row - tile->column;
                break;
            default:
                steps = maxColumn + maxRow - tile->column - tile->row;
                break;
        }
        const float delay = static_cast<float>(steps) * SWEEP_STEP;
        Ref<GameTile> ref = tile->RefTo(tile);
        Helper::DW(delay, [ref] {
            GameTile* t = ref.get();
            // A tile that was cleared meanwhile keeps its old picture while it goes.
            if (!t || t->isCleaning || !t->tileFrame) return;
            Transform& frame = t->tileFrame->transform();
            Sequence flip = MakeSequence();
            flip.Append(DOScale(frame, 0.0f, SWEEP_SCALE_TIME));
            flip.AppendCallback([ref] {
                if (GameTile* live = ref.get()) live->UpdateTileSprite();
            });
            flip.Append(DOScale(frame, 1.0f, SWEEP_SCALE_TIME));
            flip.SetTarget(&frame).SetLink(t->LifetimeToken());
        });
    }
}

}  // namespace tp
