// Level records the scenario and screen tests deal their boards from: small faces counts, no movement and
// no bombs unless asked.
#pragma once

#include <cstdint>

#include "game_data/GameTypes.h"

namespace tp::testing {

// Link 7 x 8 (interior 5 x 6), no bombs.
inline LevelUnitData LinkRecord() {
    LevelUnitData level;
    level.levelType = LevelType::LevelType1;
    level.assetType = 0;
    level.maxAssetType(5);
    level.movement(0);
    level.bombCnt(0);
    return level;
}

// Classic with an interior of (column - 2) x (row - 2).
inline LevelUnitData ClassicRecord(int32_t column = 6, int32_t row = 6, int32_t bombs = 0) {
    LevelUnitData level;
    level.assetType = 0;
    level.maxAssetType(5);
    level.column(column);
    level.row(row);
    level.movement(0);
    level.bombCnt(bombs);
    return level;
}

}  // namespace tp::testing
