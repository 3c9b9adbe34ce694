/*
 * Burns a bomb down with a routine that adds up time, a looping scale sequence and a fill bar.
 * Both Start and a later OnEnable go through Begin, which resets the time and rebuilds the pulse.
 * Stopping keeps the time, so a resumed routine continues from it. Once the fuse is used up, the
 * routine hands the explosion to the current board.
 */
#include "board/BombEffect.h"

#include <algorithm>

#include "board/BoardOperations.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "game_data/MotionSetting.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

namespace {

// One step at once, then one every 0.1 s, each later step adding 0.1 s of burn first.
Routine BombCountDown(BombEffect* self) {
    for (bool first = true;; first = false) {
        GameData* gd = GameData::instance;
        if (!gd) co_return;
        // The first step adds nothing, so a bomb frozen at 1.2 s resumes at 1.2 s.
        if (!first) self->time += BombEffect::STEP_TIME;
        if (self->time >= static_cast<float>(gd->currentLvBombTime) &&
            gd->currentGameState == GameState::normal) {
            // Pausing first also holds back other bombs, which explode only in the normal state.
            gd->currentGameState = GameState::pause;
            AskCurrentBoard({BoardOp::BombExploded});
            self->countDownHandle.Stop();
            co_return;
        }
        self->UpdateBar();
        co_await WaitForSeconds(BombEffect::STEP_TIME);
    }
}

}  // namespace

void BombEffect::Start() {
    started_ = true;
    Begin();
}

void BombEffect::OnEnable() {
    // A display shown again after its first start burns a new bomb.
    if (started_) Begin();
}

void BombEffect::OnDisable() {
    pulsing_ = false;
    countDownHandle.Stop();
    animSe.Kill();
}

void BombEffect::OnDestroy() {
    animSe.Kill();
}

void BombEffect::Begin() {
    animSe.Kill();
    Transform& display = transform();
    display.localScale = {1, 1, 0};
    const Vec3 big{2, 2, 0};
    const Vec3 normal{1, 1, 0};
    animSe = MakeSequence();
    animSe.Append(DOScale(display, big, 0.15f));
    animSe.Append(DOScale(display, normal, 0.15f));
    animSe.AppendInterval(0.2f);
    animSe.Append(DOScale(display, big, 0.15f));
    animSe.Append(DOScale(display, normal, 0.15f));
    animSe.AppendInterval(0.8f);
    // Loops without end; one round takes 0.3 + 0.2 + 0.3 + 0.8 = 1.6 s.
    animSe.SetLoops(-1).SetTarget(&display).SetLink(LifetimeToken());
    PlayPulse();
    time = 0;
    StartCountDown();
    GameData* gd = GameData::instance;
    if (gd && gd->isEditorMode) StopBombCountDown();
}

void BombEffect::StartCountDown() {
    countDownHandle.Stop();
    countDownHandle = StartRoutine(BombCountDown(this));
}

void BombEffect::PlayPulse() {
    pulsing_ = true;
    motionGeneration_ = MotionSetting::Generation();
    if (!MotionSetting::Reduced()) {
        animSe.Play();
        return;
    }
    animSe.Pause();
    // A paused sequence may have stopped at any size between 1 and 2.
    transform().localScale = {1, 1, 0};
}

void BombEffect::Update() {
    if (pulsing_ && motionGeneration_ != MotionSetting::Generation()) PlayPulse();
}

void BombEffect::StopBombCountDown() {
    // Keeps Update from restarting the pulse of a frozen bomb when the motion setting changes.
    pulsing_ = false;
    animSe.Pause();
    countDownHandle.Stop();
}

void BombEffect::ResumeBombCountDown() {
    if (!isActiveAndEnabled()) return;
    PlayPulse();
    // One countdown per bomb: a resume without a stop before it does not make the bomb burn twice as fast.
    StartCountDown();
}

void BombEffect::UpdateBar() {
    if (!barImg) return;
    GameData* gd = GameData::instance;
    const float fuse = gd ? static_cast<float>(gd->currentLvBombTime) : 0.0f;
    // 2 s of an 8 s fuse fill 0.25; without a positive fuse the bar is full and nothing is divided
    // by zero.
    barImg->fillAmount = fuse > 0 ? std::clamp(time / fuse, 0.0f, 1.0f) : 1.0f;
}

}  // namespace tp
