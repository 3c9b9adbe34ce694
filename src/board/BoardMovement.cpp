// Tiles sliding toward one side after a removal.
//
// The level's movement value picks a direction number, and the number decides the side:
//   1 slides left (toward column 1)             2 slides up (toward row maxRow - 2)
//   3 slides right (toward column maxColumn - 2) 4 slides down (toward row 1)
// So a level marked `right` (2) slides up and one marked `up` (3) slides right; only `left` and `down` go the
// way their names say. `loop` steps on from the direction of the latest move of the whole run, kept in the
// game data, whichever level or mode made it; `random` draws a direction for every move.
#include <cstdint>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "platform/Random.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

namespace {

// One slide: which lines are compacted and toward which end.
struct SlideRule {
    bool alongRow;  // lines are rows and tiles change column (1, 3), or lines are columns (2, 4)
    bool toHigh;    // tiles gather at the high end of the line (column maxColumn - 2 or row maxRow - 2)
};

SlideRule RuleOf(int32_t direction) {
    switch (direction) {
        case 1:
            return {true, false};
        case 2:
            return {false, true};
        case 3:
            return {true, true};
        default:
            return {false, false};  // 4
    }
}

int32_t NextDirection(int32_t moveIndex, int32_t latest) {
    constexpr int32_t LOOP = static_cast<int32_t>(Movement::loop);
    constexpr int32_t RANDOM = static_cast<int32_t>(Movement::random);
    if (moveIndex < LOOP) return moveIndex;
    if (moveIndex == RANDOM) return Random::Range(1, 5);
    if (moveIndex == LOOP) return latest + 1 > 4 ? 1 : latest + 1;
    return latest;  // any other value repeats the latest direction
}

}  // namespace

float BoardController::MoveTile() {
    GameData* gd = GameData::instance;
    if (!gd) return 0;
    gd->tileMoveDirection = NextDirection(currentLevelMoveIndex, gd->tileMoveDirection);
    const int32_t direction = gd->tileMoveDirection;
    if (direction < 1 || direction > 4) return 0;
    if (maxColumn < 3 || maxRow < 3 || tileArr.size() < static_cast<size_t>(maxColumn * maxRow)) return 0;

    const SlideRule rule = RuleOf(direction);
    // Interior lines and the interior cells of a line.
    const int32_t lineLast = rule.alongRow ? maxRow - 2 : maxColumn - 2;
    const int32_t cellLast = rule.alongRow ? maxColumn - 2 : maxRow - 2;
    const int32_t step = rule.toHigh ? -1 : 1;  // scan order, and how target steps on after each tile
    bool moved = false;

    for (int32_t line = 1; line <= lineLast; ++line) {
        int32_t target = rule.toHigh ? cellLast : 1;
        for (int32_t pos = target; pos >= 1 && pos <= cellLast; pos += step) {
            const int32_t column = rule.alongRow ? pos : line;
            const int32_t row = rule.alongRow ? line : pos;
            const size_t from = static_cast<size_t>(CalculateIndex(column, row, maxColumn));
            GameTile* tile = tileArr[from];
            if (!tile) continue;
            if (pos != target) {
                if (rule.alongRow)
                    tile->column = target;
                else
                    tile->row = target;
                tileArr[from] = nullptr;
                tileArr[static_cast<size_t>(CalculateIndex(tile->column, tile->row, maxColumn))] = tile;
                DOLocalMove(tile->transform(), GetLocalPostionByTilePos({tile->column, tile->row}), MOVE_TIME)
                    .SetEase(Ease::InOutQuart);
                moved = true;
            }
            target += step;
        }
    }
    return moved ? MOVE_TIME : 0;
}

}  // namespace tp
