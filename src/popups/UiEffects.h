// Small components that the panels and the HUD put on their buttons and decorations: the click sound, the
// group cool-down, the breathing pulse of a button, the pulse of a panel decoration, the top inset
// stretch and the rating panel's submit-button data.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/tween/Tween.h"

namespace tp {

class Button;
class GameObject;
class Text;

// Click sound and vibration of the button it sits on.
class ButtonSound : public Component {
public:
    void Start() override;
    // What a click does: a short "pop" vibration when vibration is on, then the click sound.
    static void Play();
};

// Locks a group of buttons for `coolDownTime` seconds after a click on its own button.
class ButtonCoolDown : public Component {
public:
    float coolDownTime = 1;
    bool isFirstCool = false;  // also lock the group whenever the object becomes active
    std::vector<Button*> buttons;

    void Awake() override;
    void OnEnable() override;
    // Disables the group's buttons and (re)schedules their unlock after coolDownTime.
    void CoolDownBtn();

private:
    RoutineHandle reEnableHandle_;
};

// The breathing pulses below change a button's size by a tenth over 0.6 - 0.7 s: at this rate a frame
// steps its size by about 2 % at most, a third of what the hint button's pulse steps at 30 frames a second
// (7 %), so they need no more frames than this.
inline constexpr double kBreathingFrameRate = 15;

// Endless breathing pulse that draws the eye to a button. With reduced motion it rests at endValue.
class ButtonTipEffect : public Component {
public:
    Vec2 startValue{1.1f, 1.1f};
    Vec2 endValue{1, 1};
    float duration = 0.7f;
    Sequence se;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // follows a change of the reduced-motion setting

private:
    void PlayOrRest();
    unsigned motionGeneration_ = 0;
};

// Pulse of a decoration inside a panel: down to 90 % and back, `loop` times (-1 forever). With reduced
// motion an endless pulse rests at originScale.
class PopUpEffect : public Component {
public:
    Vec3 originScale{1, 1, 1};
    int loop = -1;
    Sequence se;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // follows a change of the reduced-motion setting

private:
    bool Stilled() const;
    bool hasSe_ = false;
    unsigned motionGeneration_ = 0;
};

// Stretches the top bar under a screen inset (a notch) and shows `topGreen` there.
class TopSafeAreaAdjust : public Component {
public:
    GameObject* topGreen = nullptr;
    GameObject* canvas = nullptr;  // kept with the layout; not used

    void Start() override;
};

// Data of the rating panel's submit button.
class SubmitBtn : public Component {
public:
    Text* submitTx = nullptr;
    Color disableColor{0.6f, 0.6f, 0.6f, 1};
    bool isBtnEnable = false;
};

}  // namespace tp
