// Tiles sliding toward one side after a removal.
//
// The level's movement value picks a direction number (game_data/Movements.h), and the number decides the
// side. The movement's names are the level data's, not the directions: `right` slides up and `up` slides
// right. `loop` steps on from the direction of the latest move of the whole run, kept in the game data,
// whichever level or mode made it; `random` draws a direction for every move.
#include <cstdint>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Movements.h"
#include "platform/Random.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

namespace {

// One slide: which lines are compacted and toward which end.
struct SlideRule {
    bool alongRow;  // lines are rows and tiles change column (left, right), or lines are columns (up, down)
    bool toHigh;    // tiles gather at the high end of the line (column maxColumn - 2 or row maxRow - 2)
};

SlideRule RuleOf(SlideDirection direction) {
    switch (direction) {
        case SlideDirection::left:
            return {true, false};
        case SlideDirection::up:
            return {false, true};
        case SlideDirection::right:
            return {true, true};
        default:
            return {false, false};  // down
    }
}

// The direction number of the next move. A value that names no movement counts as a direction number when
// below the table (none of the four, so nothing moves) and repeats the latest direction when above it.
int32_t NextDirection(int32_t moveIndex, int32_t latest) {
    const MovementRow* movement = FindMovement(moveIndex);
    if (!movement) return moveIndex < 0 ? moveIndex : latest;
    switch (movement->kind) {
        case MovementKind::still:
            return static_cast<int32_t>(SlideDirection::none);
        case MovementKind::fixed:
            return static_cast<int32_t>(movement->direction);
        case MovementKind::loop:
            return latest + 1 > kSlideDirectionCount ? 1 : latest + 1;
        case MovementKind::random:
            return Random::Range(1, kSlideDirectionCount + 1);
    }
    return latest;
}

}  // namespace

float BoardController::MoveTile() {
    GameData* gd = GameData::instance;
    if (!gd) return 0;
    gd->tileMoveDirection = NextDirection(currentLevelMoveIndex, gd->tileMoveDirection);
    const int32_t direction = gd->tileMoveDirection;
    if (direction < 1 || direction > kSlideDirectionCount) return 0;
    if (maxColumn < 3 || maxRow < 3 || tileArr.size() < static_cast<size_t>(maxColumn * maxRow)) return 0;

    const SlideRule rule = RuleOf(static_cast<SlideDirection>(direction));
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
