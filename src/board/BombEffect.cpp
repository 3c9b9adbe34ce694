#include "board/BombEffect.h"

namespace tp {

void BombEffect::Start() {}

void BombEffect::OnDestroy() { animSe.Kill(); }

void BombEffect::StopBombCountDown() {
    animSe.Pause();
    countDownHandle.Stop();
}

void BombEffect::ResumeBombCountDown() {}

}  // namespace tp
