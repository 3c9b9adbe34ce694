// The burning bomb on a tile: its fill bar and its pulse. Showing the display starts it: the pulse loops and
// the countdown adds 0.1 s of burn every 0.1 s of game time. When the burn reaches the level's bomb time in
// normal play the bomb explodes: the game pauses and the board of the current mode runs "BombExploded".
// The countdown burns on through short pauses; StopBombCountDown freezes it, ResumeBombCountDown goes on from
// where it stood. Hiding the display ends its countdown.
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/tween/Tween.h"

namespace tp {

class Image;

class BombEffect : public Component {
public:
    static constexpr float STEP_TIME = 0.1f;

    float time = 0;           // seconds burnt, counting up from 0 (single precision, as it is summed)
    Image* barImg = nullptr;  // fill fraction time / currentLvBombTime
    RoutineHandle countDownHandle;
    Sequence animSe;  // the looping pulse; it rests at scale 1 while motion is reduced

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;  // follows a change of the reduced-motion setting
    void StopBombCountDown();
    void ResumeBombCountDown();

    // Shows the burn on the bar.
    void UpdateBar();

private:
    // The start of a burn: pulse, time 0, countdown (frozen at once in the level editor).
    void Begin();
    void StartCountDown();
    // Plays the pulse, or holds it at rest while motion is reduced.
    void PlayPulse();
    bool started_ = false;
    bool pulsing_ = false;  // the pulse should run: burning, not frozen
    unsigned motionGeneration_ = 0;
};

}  // namespace tp
