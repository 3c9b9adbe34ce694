// Bombs: placing, burning, exploding, freezing and resuming.
#include "board/TileContainer.h"

namespace tp {

void BoardController::AddBombWork() {}

void BoardController::BombExploded() {}

void BoardController::ClearBomb() {}

void BoardController::StopBomb() {}

void BoardController::ResumeBomb() {}

}  // namespace tp
