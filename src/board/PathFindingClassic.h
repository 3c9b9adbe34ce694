// Classic mode's join test: two cells join along at most three straight segments (two turns) through
// walkable cells. Straight first, then one corner, then two corners, each in a fixed scan order; the first
// path found wins, which is not always the shortest.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "board/Int2.h"

namespace tp {

class PathFindingClassic {
public:
    struct PathNode {
        int32_t column = 0;
        int32_t row = 0;
        int32_t index = 0;
        bool isWalkable = true;
    };

    // True when the cells join; then the path's segments are appended to pathList one after the other,
    // each in ascending coordinate order, so every corner cell appears twice. On false pathList is emptied.
    // Callers pass an empty pathList. Cells of unwalkableList may not be entered, except the two end points.
    // A start or end outside gridSize (columns, rows), or the same cell twice, never joins.
    bool FindPath(int2 startPosition, int2 endPosition, std::vector<int2>& pathList,
                  std::span<const int2> unwalkableList, int2 gridSize);

    // The helpers below expect both points inside the grid described by pathNodes (row-major, _gridWidth
    // columns); a cell outside the node array counts as not walkable.

    // Straight segment between two different cells of one column or one row, both ends included, appended in
    // ascending order. False for the same cell, for cells sharing neither line, or for a blocked cell; a
    // failing call may already have appended some cells.
    static bool SingleSearch(int2 startPos, int2 endPos, std::vector<int2>& pathList,
                             std::span<const PathNode> pathNodes, int32_t _gridWidth);
    // One corner: (start column, end row) first, then (end column, start row). Returns the corner and appends
    // both segments, or returns (-1, -1) and leaves pathList as it was.
    static int2 TwoSearch(int2 startPos, int2 endPos, std::vector<int2>& pathList,
                          std::span<const PathNode> pathNodes, int32_t _gridWidth);
    // Two corners: a first leg along the start's row (nearest columns first, lower before higher), then along
    // its column, each followed by a one-corner path. On false pathList is as it was.
    static bool ThreeSearch(int2 startPos, int2 endPos, std::vector<int2>& pathList,
                            std::span<const PathNode> pathNodes, int2 gridSize);

    static int32_t CalculateIndex(int32_t column, int32_t row, int32_t gridWidth) {
        return column + row * gridWidth;
    }

private:
    // Reused from call to call: one search at a time per instance.
    std::vector<PathNode> nodes_;
};

}  // namespace tp
