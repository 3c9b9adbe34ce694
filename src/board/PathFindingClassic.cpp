/*
 * Tests whether two cells join by one, two or three straight segments, trying the simplest shape
 * first. The shapes build on each other: a one-corner path is two straight segments, and a
 * two-corner path is a straight leg followed by a one-corner path. FindPath prepares the walkable
 * grid once, and the three stages read it and append their cells to the same pathList. A stage
 * that fails may leave cells behind, so the list is cut back before the next attempt.
 */
#include "board/PathFindingClassic.h"

#include <algorithm>

#include "board/PathFinding.h"

namespace tp {

namespace {

bool IsWalkable(int2 position, std::span<const PathFindingClassic::PathNode> pathNodes, int32_t gridWidth) {
    // The column needs its own test, because an x past the row's end would give the index of a
    // cell in the next row. A row too far down is caught by the array size below, in 64 bits so
    // that the index cannot wrap.
    if (position.x < 0 || position.y < 0 || position.x >= gridWidth) return false;
    const int64_t index = int64_t{position.x} + int64_t{position.y} * gridWidth;
    return index < static_cast<int64_t>(pathNodes.size()) && pathNodes[static_cast<size_t>(index)].isWalkable;
}

}  // namespace

bool PathFindingClassic::FindPath(int2 startPosition, int2 endPosition, std::vector<int2>& pathList,
                                  std::span<const int2> unwalkableList, int2 gridSize) {
    // A refused grid or point also empties pathList, unlike PathFinding::FindPath, which leaves it
    // alone.
    if (!PathFinding::IsGridUsable(gridSize) || !PathFinding::IsPositionInsideGrid(startPosition, gridSize) ||
        !PathFinding::IsPositionInsideGrid(endPosition, gridSize)) {
        pathList.clear();
        return false;
    }
    const int32_t width = gridSize.x;
    const int32_t height = gridSize.y;
    nodes_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            const int32_t index = CalculateIndex(column, row, width);
            nodes_[index] = PathNode{column, row, index, true};
        }
    }
    for (const int2 blocked : unwalkableList) {
        if (blocked == startPosition || blocked == endPosition) continue;
        if (!PathFinding::IsPositionInsideGrid(blocked, gridSize)) continue;  // no cell of ours to block
        nodes_[CalculateIndex(blocked.x, blocked.y, width)].isWalkable = false;
    }

    // Each stage appends straight into pathList and every failing stage empties it again, which is the same
    // as filling a scratch list and copying it over on success.
    if (SingleSearch(startPosition, endPosition, pathList, nodes_, width)) return true;
    pathList.clear();
    // A real corner has a column of 0 or more, so x = -1 can only mean that no corner works.
    if (TwoSearch(startPosition, endPosition, pathList, nodes_, width).x != -1) return true;
    pathList.clear();
    if (ThreeSearch(startPosition, endPosition, pathList, nodes_, gridSize)) return true;
    pathList.clear();
    return false;
}

// The scan runs from the lower to the higher coordinate whatever the direction: (5,2) to (2,2)
// appends (2,2), (3,2), (4,2), (5,2). Code that draws the path can't take the first cell for the
// start.
bool PathFindingClassic::SingleSearch(int2 startPos, int2 endPos, std::vector<int2>& pathList,
                                      std::span<const PathNode> pathNodes, int32_t _gridWidth) {
    if (startPos.x == endPos.x && startPos.y != endPos.y) {
        const int32_t column = startPos.x;
        for (int32_t row = std::min(startPos.y, endPos.y); row <= std::max(startPos.y, endPos.y); ++row) {
            if (!IsWalkable({column, row}, pathNodes, _gridWidth)) return false;
            pathList.emplace_back(column, row);
        }
        return true;
    }
    if (startPos.y == endPos.y && startPos.x != endPos.x) {
        const int32_t row = startPos.y;
        for (int32_t column = std::min(startPos.x, endPos.x); column <= std::max(startPos.x, endPos.x);
             ++column) {
            if (!IsWalkable({column, row}, pathNodes, _gridWidth)) return false;
            pathList.emplace_back(column, row);
        }
        return true;
    }
    return false;
}

// When the points share a row or column, each corner falls on one of them, one segment has no
// length and SingleSearch refuses it. A blocked straight line is therefore left to ThreeSearch.
int2 PathFindingClassic::TwoSearch(int2 startPos, int2 endPos, std::vector<int2>& pathList,
                                   std::span<const PathNode> pathNodes, int32_t _gridWidth) {
    const size_t mark = pathList.size();
    const int2 cornerA{startPos.x, endPos.y};
    if (IsWalkable(cornerA, pathNodes, _gridWidth)) {
        if (SingleSearch(startPos, cornerA, pathList, pathNodes, _gridWidth) &&
            SingleSearch(cornerA, endPos, pathList, pathNodes, _gridWidth)) {
            return cornerA;
        }
        // The first segment may already be in the list when the second fails. Cutting back to mark
        // rather than clearing keeps the leg that ThreeSearch put there.
        pathList.resize(mark);
    }
    const int2 cornerB{endPos.x, startPos.y};
    if (!IsWalkable(cornerB, pathNodes, _gridWidth)) return {-1, -1};
    if (SingleSearch(startPos, cornerB, pathList, pathNodes, _gridWidth) &&
        SingleSearch(cornerB, endPos, pathList, pathNodes, _gridWidth)) {
        return cornerB;
    }
    pathList.resize(mark);
    return {-1, -1};
}

// Example: (2,1) to (2,3) with (2,2) blocked and the rest free. The leg to (1,1) comes first and
// appends (1,1), (2,1); the one-corner path then adds (1,1), (1,2), (1,3) and (1,3), (2,3).
bool PathFindingClassic::ThreeSearch(int2 startPos, int2 endPos, std::vector<int2>& pathList,
                                     std::span<const PathNode> pathNodes, int2 gridSize) {
    const int32_t width = gridSize.x;
    const int32_t height = gridSize.y;
    const size_t mark = pathList.size();

    // A first leg to cell, then a one-corner path from there; pathList is restored when that fails.
    auto tryLeg = [&](int2 cell) {
        if (!IsWalkable(cell, pathNodes, width)) return false;
        if (SingleSearch(startPos, cell, pathList, pathNodes, width) &&
            TwoSearch(cell, endPos, pathList, pathNodes, width).x != -1) {
            return true;
        }
        pathList.resize(mark);
        return false;
    };

    // Legs along the start's row, nearest first, the lower column before the higher.
    const int32_t maxColumnDistance = std::max(width - startPos.x, startPos.x);
    // The bound may run one past the last column, which the range test skips: with width 8 and
    // start column 2, d reaches 6 and column 8 is dropped.
    for (int32_t d = 1; d <= maxColumnDistance; ++d) {
        for (const int32_t column : {startPos.x - d, startPos.x + d}) {
            if (column < 0 || column >= width) continue;
            if (tryLeg({column, startPos.y})) return true;
        }
    }
    // Then legs along the start's column, the same way.
    const int32_t maxRowDistance = std::max(height - startPos.y, startPos.y);
    // Reached only when no leg along the row joins, so a long detour by the row wins over a short
    // one by the column.
    for (int32_t d = 1; d <= maxRowDistance; ++d) {
        for (const int32_t row : {startPos.y - d, startPos.y + d}) {
            if (row < 0 || row >= height) continue;
            if (tryLeg({startPos.x, row})) return true;
        }
    }
    return false;
}

}  // namespace tp
