/*
 * Shows one tile: its face, layer order, selection glow, hint pulse and bomb. Each part hangs on a
 * pointer that may be null and is then skipped, so a tile without a bomb takes the same calls. The
 * burn time lives in the BombEffect, not here. The glow breathes in a component of its own,
 * enabled and disabled with the selection.
 */
#include "board/GameTile.h"

#include <cmath>

#include "board/BombEffect.h"
#include "game_data/GameData.h"
#include "game_data/MotionSetting.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

void GameTile::UpdateTileSprite() {
    if (!tileSprite) return;
    GameData* gd = GameData::instance;
    TileSet* set = gd ? gd->GetCurrentTileSetSpArr() : nullptr;
    // tileType is compared as a signed number, so -1 fails here instead of becoming a huge index
    // in the cast below.
    if (set && tileType >= 0 && tileType < static_cast<int32_t>(set->tileSpArr.size()))
        tileSprite->sprite = set->tileSpArr[static_cast<size_t>(tileType)];
    else
        tileSprite->sprite = nullptr;
}

void GameTile::SetDrawOrder(int32_t index) {
    if (tileFrame) tileFrame->sortingOrder = index;
    if (tileRim) tileRim->sortingOrder = index;
    if (tileSprite) tileSprite->sortingOrder = index + 1;
}

void GameTile::IsSelected(bool value) {
    isSelected = value;
    if (selectedEffect) selectedEffect->SetActive(value);
    if (selectAnim) selectAnim->SetEnabled(value);
}

void GameTile::ShowHintEffect() {
    if (!tileFrame) return;
    Transform& frame = tileFrame->transform();
    Sequence pulse = MakeSequence();
    // As a step of the sequence the sound plays again in each of the 3 loops.
    pulse.AppendCallback([] {
        if (GameData::instance) GameData::instance->PlaySound("hint", -1, true);
    });
    pulse.Append(DOScale(frame, HINT_PULSE_SCALE, HINT_PULSE_STEP));
    pulse.Append(DOScale(frame, 1.0f, HINT_PULSE_STEP));
    pulse.SetLoops(HINT_PULSES).SetTarget(&frame).SetLink(LifetimeToken());
}

void GameTile::SetUpBomb(float time) {
    if (bombEffect) bombEffect->time = time;
    if (bombObj) bombObj->SetActive(true);
    if (bombCanvas) bombCanvas->overrideSorting = true;
}

float GameTile::GetBombTime() const {
    return bombEffect ? bombEffect->time : 0;
}

void GameTile::RemoveBomb() {
    if (bombObj) bombObj->SetActive(false);
}

void GameTile::StopBombCountDown() {
    if (bombEffect) bombEffect->StopBombCountDown();
}

void GameTile::ResumeBombCountDown() {
    if (bombEffect) bombEffect->ResumeBombCountDown();
}

// ---------------------------------------------------------------- selection glow

void TileSelectAnim::OnEnable() {
    // Each glow starts at phase 0, where the scale is 1.0, so it grows from rest.
    startTime_ = engine().time();
}

void TileSelectAnim::Update() {
    if (!target) return;
    if (MotionSetting::Reduced()) {  // the glow shows the selection without breathing
        target->localScale = {1, 1, 1};
        return;
    }
    // A gentle breathing of the glow: 1.0 .. 1.06, once every 0.8 s.
    engine().RequestDecorativeFrame(kGlowFrameRate);
    // The difference is taken in double and narrowed afterwards, which keeps it exact late in a
    // long run. At 0.4 s the phase is pi and s is 1.06.
    const float phase = static_cast<float>(engine().time() - startTime_) * 2.0f * 3.14159265f / 0.8f;
    const float s = 1.03f - 0.03f * std::cos(phase);
    target->localScale = {s, s, 1};
}

}  // namespace tp
