// The hint and switch-set props and the auto-hint countdown.
#include "board/TileContainer.h"

namespace tp {

void BoardController::HintBtnClick() {}

void BoardController::UseHint() {}

void BoardController::StartHintCountDown() { StopHintCountDown(); }

void BoardController::StopHintCountDown() { hintCountDownHandle.Stop(); }

void BoardController::SwitchSetBtnClick() {}

void BoardController::SwitchSet() {}

}  // namespace tp
