// Tiles sliding toward one side after a removal.
#include "board/TileContainer.h"

namespace tp {

float BoardController::MoveTile() { return 0; }

}  // namespace tp
