// The Link board's path questions, written against a small view of the board so that they need neither
// the tiles nor the scene: the turn loop (BoardController::CheckIsTwoTileConectable) and the matchable set
// ask them of the board's PathView.
//
// A tile is named by its cell (column, row); a cell holds at most one tile, so within one call the cell is
// the tile. The board answers for each cell through BoardPathView::cellAt, for example:
//
//   BoardPathView view{{maxColumn, maxRow}, [this](int32_t index) {
//       const GameTile* tile = tileArr[index];
//       if (!tile) return PathCell{};
//       return PathCell{true, tile->tileType, tile->isCleaning, Contains(selectList, tile)};
//   }};
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "board/Int2.h"
#include "board/PathFinding.h"

namespace tp {

// What a cell holds, as far as paths care.
struct PathCell {
    bool hasTile = false;
    int32_t tileType = 0;
    bool isCleaning = false;  // removal under way: passable
    bool isSelected = false;  // in the current selection
};

struct BoardPathView {
    int2 gridSize;  // (maxColumn, maxRow), border ring included
    // Called only with 0 <= index < maxColumn * maxRow (index = column + row * maxColumn).
    std::function<PathCell(int32_t index)> cellAt;
};

// Face number -> up to three tiles of that face that may join.
using ConnectableListDic = std::map<int32_t, std::vector<int2>>;

// Path from gametile2 back to gameTile1, or empty. Every tile blocks except selected ones and ones being
// cleared.
std::vector<int2> CheckIsTwoTileConectable(const BoardPathView& board, PathFinding& pathFinding,
                                           int2 gameTile1, int2 gametile2);

// Whether tile 0 reaches tile 1 and tile 2 (the pair 1-2 is not searched). Every tile blocks except the
// three and ones being cleared. False unless the list holds exactly three tiles.
bool CheckThreeTileIsConnectable(const BoardPathView& board, PathFinding& pathFinding,
                                 std::span<const int2> needCheckTileList);

// Cheap pre-filter: whether the tile has an empty side, directly or through up to two neighbours of its own
// face, collecting candidates into connectableListDic[face] (never more than three). The verdict is the one
// of the last side that gave one, so a later side can overturn an earlier true. Call with checkCnt = 0 and
// an empty checkedTileList. False for a cell without a tile. A tile being cleared counts as an empty cell.
bool CheckIsTileConnectable(const BoardPathView& board, int2 gameTile, std::vector<int2>& checkedTileList,
                            ConnectableListDic& connectableListDic, int32_t checkCnt);

std::vector<int2> ConvertNativeListToList(std::span<const int2> _nativeList);

}  // namespace tp
