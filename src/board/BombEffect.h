// The burning bomb on a tile: its fill bar and its pulse. The countdown itself arrives with bombs; until then
// the display only keeps its counted time.
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/tween/Tween.h"

namespace tp {

class Image;

class BombEffect : public Component {
public:
    float time = 0;          // seconds burnt, counting up from 0
    Image* barImg = nullptr;  // fill fraction time / currentLvBombTime
    RoutineHandle countDownHandle;
    Sequence animSe;

    void Start() override;
    void OnDestroy() override;
    void StopBombCountDown();
    void ResumeBombCountDown();
};

}  // namespace tp
