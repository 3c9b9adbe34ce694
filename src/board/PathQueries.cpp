/*
 * Answers whether tiles of the board can be joined, reading the board only through its cellAt
 * callback. The two exact checks gather the blocking cells into a list and hand it to PathFinding,
 * differing in which tiles they let through. The pre-filter runs no path search: it looks at the
 * four sides of a tile and recurses into neighbours of the same face, gathering candidates as the
 * calls return.
 */
#include "board/PathQueries.h"

#include <algorithm>

namespace tp {

namespace {

int32_t CellCount(const BoardPathView& board) {
    // A refused grid counts as 0 cells, so the loop over cells never runs and never divides by a
    // zero width. For an accepted one the product fits in 32 bits.
    if (!PathFinding::IsGridUsable(board.gridSize)) return 0;
    return board.gridSize.x * board.gridSize.y;
}

// Positions of the tiles that block, in cell order (the order has no effect on a search).
template <class Blocks>
void CollectObstacles(const BoardPathView& board, std::vector<int2>& unwalkableList, Blocks&& blocks) {
    const int32_t width = board.gridSize.x;
    const int32_t cellCount = CellCount(board);
    for (int32_t index = 0; index < cellCount; ++index) {
        const PathCell cell = board.cellAt(index);
        // With width 5, index 13 is column 3, row 2.
        const int2 position{index % width, index / width};
        if (cell.hasTile && !cell.isCleaning && blocks(cell, position)) unwalkableList.push_back(position);
    }
}

bool Contains(const std::vector<int2>& list, int2 point) {
    return std::find(list.begin(), list.end(), point) != list.end();
}

}  // namespace

std::vector<int2> CheckIsTwoTileConectable(const BoardPathView& board, PathFinding& pathFinding,
                                           int2 gameTile1, int2 gametile2) {
    std::vector<int2> pathList;
    std::vector<int2> unwalkableList;
    // Calling an empty std::function would throw, so a view without a callback gives no path.
    if (!board.cellAt) return pathList;
    CollectObstacles(board, unwalkableList, [](const PathCell& cell, int2) { return !cell.isSelected; });
    pathFinding.FindPath(gameTile1, gametile2, pathList, unwalkableList, board.gridSize);
    return pathList;
}

bool CheckThreeTileIsConnectable(const BoardPathView& board, PathFinding& pathFinding,
                                 std::span<const int2> needCheckTileList) {
    if (needCheckTileList.size() != 3 || !board.cellAt) return false;
    const int2 tile0 = needCheckTileList[0];
    const int2 tile1 = needCheckTileList[1];
    const int2 tile2 = needCheckTileList[2];
    std::vector<int2> unwalkableList;
    // FindPath frees only its own two end points. Leaving all three out of the list lets the path
    // from tile 0 to tile 1 run through tile 2, and the other way round.
    CollectObstacles(board, unwalkableList, [&](const PathCell&, int2 position) {
        return position != tile0 && position != tile1 && position != tile2;
    });
    std::vector<int2> path01;
    std::vector<int2> path02;
    pathFinding.FindPath(tile0, tile1, path01, unwalkableList, board.gridSize);
    pathFinding.FindPath(tile0, tile2, path02, unwalkableList, board.gridSize);
    return !path01.empty() && !path02.empty();
}

// checkCnt bounds the recursion: a call entered with 2 takes every side as open, so it goes at
// most two levels below the first call.
bool CheckIsTileConnectable(const BoardPathView& board, int2 gameTile, std::vector<int2>& checkedTileList,
                            ConnectableListDic& connectableListDic, int32_t checkCnt) {
    const int32_t width = board.gridSize.x;
    const int32_t cellCount = CellCount(board);
    if (cellCount == 0 || !board.cellAt || !PathFinding::IsPositionInsideGrid(gameTile, board.gridSize))
        return false;
    const PathCell self = board.cellAt(PathFinding::CalculateIndex(gameTile.x, gameTile.y, width));
    if (!self.hasTile || self.isCleaning) return false;

    bool result = false;
    for (const int2 offset : PathFinding::NEIGHBOUR_OFFSETS) {
        // The neighbour is looked up by flat cell index, like the board's tile array; anything past the
        // grid is an empty cell.
        const int32_t index = (gameTile.x + offset.x) + width * (gameTile.y + offset.y);
        PathCell neighbour;
        if (index >= 0 && index < cellCount) neighbour = board.cellAt(index);
        // For an index off the grid this is no real cell, but neighbour is then empty and the
        // first branch below doesn't use the position.
        const int2 neighbourPosition{index % width, index / width};

        // A tile shrinking away is an empty cell already: passable, and no candidate.
        if (checkCnt > 1 || !neighbour.hasTile || neighbour.isCleaning) {
            result = true;
        } else if (!Contains(checkedTileList, neighbourPosition) && neighbour.tileType == self.tileType) {
            // Noted before the recursion, so that the neighbour doesn't step straight back here.
            checkedTileList.push_back(gameTile);
            // The raised count also holds for the sides still to come in this call. A side with
            // another face, or one already checked, leaves result as it stood.
            ++checkCnt;
            result = CheckIsTileConnectable(board, neighbourPosition, checkedTileList, connectableListDic,
                                            checkCnt);
        }
    }

    if (result) {
        std::vector<int2>& faceList = connectableListDic[self.tileType];
        // The inner calls have finished by now, so a neighbour reached by recursion is listed
        // before this tile. A size of 2 still admits one more, which makes three the limit.
        if (!Contains(faceList, gameTile) && faceList.size() <= 2) faceList.push_back(gameTile);
    }
    return result;
}

std::vector<int2> ConvertNativeListToList(std::span<const int2> _nativeList) {
    return std::vector<int2>(_nativeList.begin(), _nativeList.end());
}

}  // namespace tp
