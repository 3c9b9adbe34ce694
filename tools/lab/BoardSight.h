// What a player sees of a board, and the sets they can take from it. The sets are found with the board's own
// path searches under the board's own selection rules, so every set found here is one the game accepts when
// its tiles are tapped in the order given.
#pragma once

#include <cstdint>
#include <vector>

#include "board/Int2.h"

namespace tp {
class BoardController;
}

namespace tp::lab {

struct BoardSight {
    int2 gridSize;                // (maxColumn, maxRow), border ring included
    std::vector<int32_t> faceAt;  // by cell index: the face, or -1 for an empty cell
    bool link = true;
    bool hasBomb = false;
    int2 bombCell{-1, -1};
    int32_t bombFillPercent = 0;  // how full the bomb's bar is

    int32_t Face(int2 cell) const { return faceAt[static_cast<size_t>(cell.x + cell.y * gridSize.x)]; }
    int32_t TileCount() const;
    int32_t DistinctFaces() const;
};

// The board as it stands; tiles being removed are left out (they are vanishing).
BoardSight SeeBoard(const BoardController& board);

struct FoundSet {
    std::vector<int2> tapOrder;  // the tiles, in an order the selection rules accept
    int32_t turns = 0;           // of the drawn path(s)
    int32_t pathCells = 0;       // distinct cells of the drawn path(s)
    bool hasBomb = false;
};

// Every set that can be removed now, in a fixed order (by face, then by cell).
std::vector<FoundSet> FindSets(const BoardSight& sight);

}  // namespace tp::lab
