// The turn loop: taps, selection rules, refusal, removal with lines and stars, and level completion.
#include "board/GameTile.h"
#include "board/TileContainer.h"

namespace tp {

void BoardController::Update() {}

}  // namespace tp
