// Bombs: placing, exploding, freezing and resuming. A level has at most one live bomb in normal play: the
// next one is placed only after the tile carrying the previous one was cleared (see the turn loop). The
// burning itself is the BombEffect on the tile's bomb display.
#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "platform/Random.h"

namespace tp {

namespace {
// Draws of a random cell before giving up on placing a bomb for now.
constexpr int32_t BOMB_PLACE_DRAWS = 101;
}  // namespace

void BoardController::AddBombWork() {
    GameData* gd = GameData::instance;
    if (!gd || gd->currentBombCnt <= 0 || gd->currentTileTotalCnt <= 0) return;
    if (IsLink() && gd->currentLvIndex < LINK_FIRST_BOMB_LEVEL) return;
    if (tileArr.empty()) return;
    RandomGenerator random = Random::Fresh();
    GameTile* chosen = nullptr;
    for (int32_t draw = 0; draw < BOMB_PLACE_DRAWS && !chosen; ++draw) {
        GameTile* tile = tileArr[static_cast<size_t>(random.Range(0, static_cast<int32_t>(tileArr.size())))];
        if (tile && !tile->isCleaning) chosen = tile;
    }
    if (!chosen) return;  // a sparse board: no bomb this time
    chosen->SetUpBomb(0);
    bombTileList.push_back(chosen);
}

void BoardController::BombExploded() {
    ClearBomb();
    OpenPopUp(PopUpType::bombExplode);
}

void BoardController::ClearBomb() {
    for (auto it = bombTileList.rbegin(); it != bombTileList.rend(); ++it)
        if (*it) (*it)->RemoveBomb();
    bombTileList.clear();
}

void BoardController::StopBomb() {
    for (GameTile* tile : bombTileList)
        if (tile) tile->StopBombCountDown();
}

void BoardController::ResumeBomb() {
    for (GameTile* tile : bombTileList)
        if (tile) tile->ResumeBombCountDown();
}

}  // namespace tp
