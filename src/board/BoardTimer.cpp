// The level clock, the short input pause, the pause button and the prop buttons' cool-down.
#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/render/Renderers.h"
#include "screens/GameUI.h"

namespace tp {

namespace {

// One step per second of game time: show the time, check for time up, count down.
Routine LevelClock(BoardController* self) {
    for (bool first = true;; first = false) {
        GameData* gd = GameData::instance;
        if (!gd) co_return;
        if (!first) {
            gd->currentLevelTime -= 1;
            self->levelCompleteTimer += 1;
        }
        if (self->gameUI && self->gameUI->timeTx)
            self->gameUI->timeTx->text = BoardController::FormatTime(gd->currentLevelTime);
        if (gd->currentLevelTime <= 0 && gd->currentGameState == GameState::normal) {
            gd->currentGameState = GameState::pause;
            Ref<BoardController> board = self->RefTo(self);
            Helper::DW(BoardController::TIME_UP_DELAY, [board] {
                // Not when the level was left in the meantime.
                if (BoardController* b = board.get(); b && b->isActiveAndEnabled()) {
                    b->StopBomb();
                    b->OpenPopUp(PopUpType::timeUp);
                }
            });
            self->StopTimeCountDown();  // ends this routine at its next wait
            co_return;
        }
        co_await WaitForSeconds(1.0f);
    }
}

}  // namespace

std::string BoardController::FormatTime(int32_t seconds) {
    int32_t t = std::clamp(seconds, 0, 999);
    auto two = [](int32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); };
    return two(t / 60) + ":" + two(t % 60);
}

void BoardController::StartTimeCountDown() {
    StopTimeCountDown();
    if (IsLevelFinished()) return;  // a start of play that comes after the last set (a tutorial's)
    if (GameData* gd = GameData::instance) {
        gd->StartBGM();
        if (gd->currentLvIndex >= FIRST_TIMED_LEVEL) timeCountDownHandle = StartRoutine(LevelClock(this));
    }
}

void BoardController::StopTimeCountDown() {
    if (GameData* gd = GameData::instance) gd->PauseBGM();
    timeCountDownHandle.Stop();
}

void BoardController::PauseForWhile(float pauseTime) {
    GameData* gd = GameData::instance;
    if (!gd) return;
    gd->currentGameState = GameState::pause;
    pauseEndHandle.Stop();
    Ref<BoardController> board = RefTo(this);
    pauseEndHandle = Helper::DW(pauseTime, [board] {
        BoardController* b = board.get();
        // A finished level stays paused for its level complete panel.
        if (GameData::instance && !(b && b->IsLevelFinished()))
            GameData::instance->currentGameState = GameState::normal;
        if (b) b->pauseEndHandle = {};
    });
}

void BoardController::PauseBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd || gd->currentGameState != GameState::normal || gd->currentTileTotalCnt <= 0) return;
    gd->currentGameState = GameState::pause;
    StopBomb();
    OpenPopUp(PopUpType::pause);  // also stops the clock and the auto-hint
}

void BoardController::TimeBtnClick() {}

void BoardController::CooldownBtns(float countDownTime) {
    // Each call ends the cool-down after its own time, whatever later calls scheduled.
    isPropCooldown = true;
    RefreshPropBtns();
    Helper::DW(countDownTime, [board = RefTo(this)] {
        if (BoardController* b = board.get()) {
            b->isPropCooldown = false;
            b->RefreshPropBtns();
        }
    });
}

void BoardController::SetPropBtnOff(Button* button, bool off) {
    if (!button) return;
    std::erase(propBtnsOffByRule, button);
    if (off) propBtnsOffByRule.push_back(button);
    RefreshPropBtns();
}

void BoardController::RefreshPropBtns() {
    for (Button* button : usePropNeedDisableBtns) {
        if (!button) continue;
        const bool offByRule =
            std::find(propBtnsOffByRule.begin(), propBtnsOffByRule.end(), button) != propBtnsOffByRule.end();
        button->interactable = !isPropCooldown && !offByRule;
    }
}

}  // namespace tp
