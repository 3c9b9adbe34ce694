/*
 * Finds a shortest four-neighbour path with an A* search over a grid of nodes. FindPath rebuilds
 * the nodes, marks the blocked cells, then keeps taking the cheapest open node and relaxing its
 * neighbours until the end is taken or nothing is left. CalculatePath then follows the predecessor
 * links back from the end, so the points come out end first. The scratch vectors are indexed by
 * cell and must be reset at each search, as they keep their contents between calls.
 */
#include "board/PathFinding.h"

#include <cstdlib>
#include <limits>

namespace tp {

// Must run after each change of gCost or hCost. With gCost at the largest int32 and hCost 10, a
// signed sum would overflow, which is undefined; the unsigned one gives -2147483639.
void PathFinding::PathNode::CalculateFCost() {
    // The sum wraps like the 32-bit addition it is; an unreached node's fCost is never compared.
    fCost = static_cast<int32_t>(static_cast<uint32_t>(gCost) + static_cast<uint32_t>(hCost));
}

// For dx = 3 and dy = 1 this gives 14 * 1 + 10 * 2 = 34, while four-neighbour steps really cost
// 40. The estimate never exceeds the true cost and changes by at most 10 per step, so a closed
// node never needs reopening and the path found is a shortest one.
int32_t PathFinding::CalculateDistanceCost(int2 aPosition, int2 bPosistion) {
    const int32_t dx = std::abs(aPosition.x - bPosistion.x);
    const int32_t dy = std::abs(aPosition.y - bPosistion.y);
    const int32_t straight = std::abs(dx - dy);
    return MOVE_DIAGONAL_COST * (dx < dy ? dx : dy) + MOVE_STRAIGHT_COST * straight;
}

// Returns a cell index, not a slot in openList. FindPath needs the slot as well for its removal,
// so it runs the same scan itself; the two must keep the same tie rule.
int32_t PathFinding::GetLowstCostFNodeIndex(std::span<const int32_t> openList,
                                            std::span<const PathNode> pathNodeArray) {
    if (openList.empty()) return -1;
    int32_t best = openList[0];
    for (size_t i = 1; i < openList.size(); ++i) {
        if (pathNodeArray[openList[i]].fCost < pathNodeArray[best].fCost) best = openList[i];
    }
    return best;
}

// The end point is appended before any link is looked at, so an unreached endNode would still
// yield one point. FindPath therefore tests for a predecessor before calling.
void PathFinding::CalculatePath(std::span<const PathNode> pathNodeArray, const PathNode& endNode,
                                std::vector<int2>& pathNeedAdd) {
    pathNeedAdd.emplace_back(endNode.column, endNode.row);
    const PathNode* current = &endNode;
    // The predecessors form a tree rooted at the start, so this walk ends; the bound guards a bad array.
    for (size_t steps = 0; current->cameFromNodeIndex != -1 && steps < pathNodeArray.size(); ++steps) {
        const int32_t from = current->cameFromNodeIndex;
        if (from < 0 || static_cast<size_t>(from) >= pathNodeArray.size()) break;
        current = &pathNodeArray[from];
        pathNeedAdd.emplace_back(current->column, current->row);
    }
}

bool PathFinding::IsPositionInsideGrid(int2 position, int2 gridSize) {
    return position.x >= 0 && position.y >= 0 && position.x < gridSize.x && position.y < gridSize.y;
}

bool PathFinding::IsGridUsable(int2 gridSize) {
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. The cap
    // also keeps cell indices and path costs well inside int32.
    return gridSize.x > 0 && gridSize.y > 0 && int64_t{gridSize.x} * gridSize.y <= MAX_GRID_CELLS;
}

void PathFinding::FindPath(int2 startPosition, int2 endPosition, std::vector<int2>& pathList,
                           std::span<const int2> unwalkableList, int2 gridSize) {
    if (!IsGridUsable(gridSize) || !IsPositionInsideGrid(startPosition, gridSize) ||
        !IsPositionInsideGrid(endPosition, gridSize)) {
        return;
    }
    const int32_t width = gridSize.x;
    const int32_t height = gridSize.y;
    const size_t cellCount = static_cast<size_t>(width) * static_cast<size_t>(height);

    // Nodes from the last search survive the resize, so the loop below has to write every field.
    nodes_.resize(cellCount);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            PathNode& node = nodes_[CalculateIndex(column, row, width)];
            node.column = column;
            node.row = row;
            node.index = CalculateIndex(column, row, width);
            node.gCost = std::numeric_limits<int32_t>::max();
            node.hCost = CalculateDistanceCost({column, row}, endPosition);
            node.CalculateFCost();
            node.isWalkable = true;
            node.cameFromNodeIndex = -1;
        }
    }

    for (const int2 blocked : unwalkableList) {
        // The end cells usually hold tiles and may be listed as blocked; skipping them lets the
        // path leave one and enter the other.
        if (blocked == startPosition || blocked == endPosition) continue;
        // A point off the grid has no cell to block (its index would land on some other cell).
        if (!IsPositionInsideGrid(blocked, gridSize)) continue;
        nodes_[CalculateIndex(blocked.x, blocked.y, width)].isWalkable = false;
    }

    const int32_t startIndex = CalculateIndex(startPosition.x, startPosition.y, width);
    const int32_t endIndex = CalculateIndex(endPosition.x, endPosition.y, width);
    PathNode& startNode = nodes_[startIndex];
    startNode.gCost = 0;
    startNode.CalculateFCost();

    openList_.clear();
    // assign overwrites all flags, where resize would keep marks of the previous search.
    inOpen_.assign(cellCount, 0);
    closed_.assign(cellCount, 0);
    openList_.push_back(startIndex);
    inOpen_[startIndex] = 1;

    while (!openList_.empty()) {
        // Lowest fCost, the earliest entry winning a tie; remembers the slot for the removal below.
        size_t bestSlot = 0;
        int32_t current = openList_[0];
        int32_t bestCost = nodes_[current].fCost;
        for (size_t i = 1; i < openList_.size(); ++i) {
            const int32_t cost = nodes_[openList_[i]].fCost;
            if (cost < bestCost) {
                bestCost = cost;
                bestSlot = i;
                current = openList_[i];
            }
        }
        // The search stops when the end is taken, not when it is first seen, since a cheaper way
        // to it could still turn up. If start and end are the same cell it stops here at once,
        // with no predecessor set.
        if (current == endIndex) break;

        // Swap-back removal: the last entry fills the gap. Later ties depend on this order.
        openList_[bestSlot] = openList_.back();
        openList_.pop_back();
        inOpen_[current] = 0;
        closed_[current] = 1;

        const PathNode currentNode = nodes_[current];
        const int2 currentPosition{currentNode.column, currentNode.row};
        for (const int2 offset : NEIGHBOUR_OFFSETS) {
            const int2 neighbourPosition = currentPosition + offset;
            if (!IsPositionInsideGrid(neighbourPosition, gridSize)) continue;
            const int32_t neighbourIndex = CalculateIndex(neighbourPosition.x, neighbourPosition.y, width);
            if (closed_[neighbourIndex]) continue;
            PathNode& neighbour = nodes_[neighbourIndex];
            if (!neighbour.isWalkable) continue;

            const int32_t tentativeGCost =
                currentNode.gCost + CalculateDistanceCost(currentPosition, neighbourPosition);
            // Strictly less, so the first predecessor found keeps a tie. An open node that gets
            // cheaper is updated in place and needs no second entry, because the scan reads fCost
            // afresh from nodes_ each round.
            if (tentativeGCost < neighbour.gCost) {
                neighbour.cameFromNodeIndex = current;
                neighbour.gCost = tentativeGCost;
                neighbour.CalculateFCost();
                if (!inOpen_[neighbourIndex]) {
                    openList_.push_back(neighbourIndex);
                    inOpen_[neighbourIndex] = 1;
                }
            }
        }
    }

    const PathNode& endNode = nodes_[endIndex];
    // No predecessor means the end was never reached or is the start itself; both leave pathList
    // untouched.
    if (endNode.cameFromNodeIndex == -1) return;
    CalculatePath(nodes_, endNode, pathList);
}

}  // namespace tp
