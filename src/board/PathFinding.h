// Link mode's path search: the fewest-steps path between two cells over four neighbours, with open and
// closed lists. Which of several equally short paths comes back is fixed by the tie rules in FindPath, and
// the turn loop draws exactly that path, so those rules are part of the behaviour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "board/Int2.h"

namespace tp {

class PathFinding {
public:
    static constexpr int32_t MOVE_STRAIGHT_COST = 10;
    static constexpr int32_t MOVE_DIAGONAL_COST = 14;
    // Grids larger than this (or with a side of 0 or less) are refused: no path.
    static constexpr int64_t MAX_GRID_CELLS = int64_t{1} << 20;

    // One node per cell, rebuilt on every search.
    struct PathNode {
        int32_t column = 0;
        int32_t row = 0;
        int32_t index = 0;
        int32_t gCost = 0;  // cost from the start; the largest int32 until reached
        int32_t hCost = 0;  // estimate to the end
        int32_t fCost = 0;  // gCost + hCost, wrapping in 32 bits
        bool isWalkable = true;
        int32_t cameFromNodeIndex = -1;  // predecessor's cell index, -1 for none

        void CalculateFCost();
    };

    // Neighbour order of the search and of the board's connectivity pre-filter: left, right, up, down.
    static constexpr int2 NEIGHBOUR_OFFSETS[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

    // Appends the path from endPosition back to startPosition (both included) to pathList, or leaves it
    // unchanged when there is none. Cells of unwalkableList may not be entered, except the two end points.
    // A start or end outside gridSize (columns, rows), or the same cell twice, gives no path.
    void FindPath(int2 startPosition, int2 endPosition, std::vector<int2>& pathList,
                  std::span<const int2> unwalkableList, int2 gridSize);

    // Estimate between two cells: 14 per diagonal step plus 10 per straight step (10 for one neighbour).
    static int32_t CalculateDistanceCost(int2 aPosition, int2 bPosistion);
    // Cell index of the open node with the lowest fCost; the earliest entry wins a tie. -1 for an empty list.
    static int32_t GetLowstCostFNodeIndex(std::span<const int32_t> openList,
                                          std::span<const PathNode> pathNodeArray);
    // Appends endNode's point, then each predecessor's, up to and including the start node.
    static void CalculatePath(std::span<const PathNode> pathNodeArray, const PathNode& endNode,
                              std::vector<int2>& pathNeedAdd);
    // 0 <= x < columns and 0 <= y < rows.
    static bool IsPositionInsideGrid(int2 position, int2 gridSize);
    // Cell index, row-major, gridWidth = the grid's columns (the board's tileArr uses the same stride).
    static int32_t CalculateIndex(int32_t column, int32_t row, int32_t gridWidth) {
        return column + row * gridWidth;
    }
    // Both sides at least 1 and at most MAX_GRID_CELLS cells in all.
    static bool IsGridUsable(int2 gridSize);

    void Dispose() {}

private:
    // One search at a time per instance (the game runs on one thread; each board keeps its own instance).
    // Scratch storage reused from call to call; its contents never outlive a call.
    std::vector<PathNode> nodes_;
    std::vector<int32_t> openList_;
    std::vector<uint8_t> inOpen_;  // membership of openList_, by cell index
    std::vector<uint8_t> closed_;  // the closed list, by cell index
};

}  // namespace tp
