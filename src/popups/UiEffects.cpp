/*
 * Gives buttons and decorations their click feedback, timed lock, looping pulses and notch
 * stretch. Click handlers are registered in Start or Awake, and a pulse is paused while its object
 * is disabled. Both pulse components remember the MotionSetting generation they last acted on;
 * Update compares it with the current one, so a changed setting takes effect without the object
 * being enabled again.
 */
#include "popups/UiEffects.h"

#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "game_data/MotionSetting.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

// ---------------------------------------------------------------- ButtonSound

void ButtonSound::Start() {
    if (auto* button = gameObject()->GetComponent<Button>()) button->AddListener([] { ButtonSound::Play(); });
}

void ButtonSound::Play() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    if (gd->currentPlayerData.isShakeOn) {
        Services* services = gd->engine().services();
        // The short pop is for phones only.
        if (services && services->vibration && services->vibration->IsMobile()) services->vibration->Pop();
    }
    gd->PlayButtonSound();
}

// ---------------------------------------------------------------- ButtonCoolDown

void ButtonCoolDown::Awake() {
    if (auto* own = gameObject()->GetComponent<Button>()) {
        // The listener holds a Ref instead of this and tests it at each click, so a null result
        // skips the cool-down.
        Ref<ButtonCoolDown> self = RefTo(this);
        own->AddListener([self] {
            if (ButtonCoolDown* c = self.get()) c->CoolDownBtn();
        });
    }
}

void ButtonCoolDown::OnEnable() {
    if (isFirstCool) CoolDownBtn();
}

void ButtonCoolDown::CoolDownBtn() {
    std::vector<Ref<Button>> group;
    for (Button* button : buttons) {
        if (!button) continue;
        if (button->enabled()) button->SetEnabled(false);
        group.push_back(button->RefTo(button));
    }
    // Drops the pending unlock, so a repeated call restarts the full wait: with 1 s and calls at 0
    // and 0.6 s, the buttons return at 1.6 s.
    reEnableHandle_.Stop();
    // Every button of the group comes back, also one that was already off when the cool-down began.
    reEnableHandle_ = Helper::DW(coolDownTime, [group] {
        for (const Ref<Button>& ref : group)
            if (Button* button = ref.get()) button->SetEnabled(true);
    });
}

// ---------------------------------------------------------------- ButtonTipEffect

void ButtonTipEffect::Awake() {
    se = MakeSequence();
    se.Append(DOScale(transform(), Vec3{startValue.x, startValue.y, 1}, duration).SetEase(Ease::OutQuad))
        .Append(DOScale(transform(), Vec3{endValue.x, endValue.y, 1}, duration).SetEase(Ease::OutQuad))
        .SetLoops(-1, LoopType::Restart)
        .SetDecorativeRate(kBreathingFrameRate)
        .SetLink(LifetimeToken());
    // Left paused, because PlayOrRest() decides by the motion setting whether it runs.
    se.Pause();
}

void ButtonTipEffect::OnEnable() {
    PlayOrRest();
}

void ButtonTipEffect::PlayOrRest() {
    motionGeneration_ = MotionSetting::Generation();
    if (!MotionSetting::Reduced()) {
        se.Play();
        return;
    }
    // Paused before the scale is written, or the running pulse would overwrite the resting size.
    se.Pause();
    transform().localScale = Vec3{endValue.x, endValue.y, 1};
}

void ButtonTipEffect::Update() {
    if (motionGeneration_ != MotionSetting::Generation()) PlayOrRest();
}

void ButtonTipEffect::OnDisable() {
    se.Pause();
}

// ---------------------------------------------------------------- PopUpEffect

void PopUpEffect::Awake() {
    originScale = transform().localScale;
}

// Only an endless pulse is stilled; a finite one plays even with reduced motion.
bool PopUpEffect::Stilled() const {
    return loop < 0 && MotionSetting::Reduced();
}

void PopUpEffect::Update() {
    if (motionGeneration_ == MotionSetting::Generation()) return;
    motionGeneration_ = MotionSetting::Generation();
    if (!se.IsActive()) return;
    if (Stilled()) {
        se.Pause();
        transform().localScale = originScale;
    } else {
        se.Play();
    }
}

void PopUpEffect::OnEnable() {
    motionGeneration_ = MotionSetting::Generation();
    // A live sequence is resumed where it paused; one no longer active is built again, so a finite
    // pulse can replay when the object is next enabled.
    if (hasSe_ && se.IsActive()) {
        if (Stilled())
            transform().localScale = originScale;
        else
            se.Play();
        return;
    }
    hasSe_ = true;
    transform().localScale = originScale;
    se = MakeSequence();
    // One cycle lasts 1.2 s, so a loop of 3 pulses for 3.6 s.
    se.Append(DOScale(transform(), originScale * 0.9f, 0.6f))
        .Append(DOScale(transform(), originScale, 0.6f))
        .SetLoops(loop, LoopType::Restart)
        .SetDecorativeRate(kBreathingFrameRate)
        .SetLink(LifetimeToken());
    if (Stilled()) {
        se.Pause();
        transform().localScale = originScale;
    }
}

void PopUpEffect::OnDisable() {
    if (se.IsActive()) se.Pause();
}

// ---------------------------------------------------------------- TopSafeAreaAdjust

void TopSafeAreaAdjust::Start() {
    const ScreenInfo& screen = engine().screen();
    // The height left above the safe area: a screen 2400 high with a safe area 2200 high from y
    // 100 leaves 100, so the bar grows by 200.
    const float inset = static_cast<float>(screen.height) - screen.safeArea.height - screen.safeArea.y;
    if (inset <= 0) return;
    transform().size.y += 2 * inset;
    if (topGreen) topGreen->SetActive(true);
}

}  // namespace tp
