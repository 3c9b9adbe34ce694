// The matchable set, the auto-shuffle of a board without one, and the shuffle prop.
#include "board/GameTile.h"
#include "board/TileContainer.h"

namespace tp {

std::vector<GameTile*> BoardController::GetMatchableTileList() {
    if (static_cast<int32_t>(matchableTileList.size()) >= SetSize()) return matchableTileList;
    matchableTileList = CalculateMatchableTileList();
    return matchableTileList;
}

std::vector<GameTile*> BoardController::CalculateMatchableTileList() { return {}; }

bool BoardController::CheckMatchableAndShuffleTile(bool isShowAnim) {
    (void)isShowAnim;
    return false;
}

void BoardController::ShuffleTile(bool isShowAnim) { (void)isShowAnim; }

void BoardController::ShuffleBtnClick() {}

}  // namespace tp
