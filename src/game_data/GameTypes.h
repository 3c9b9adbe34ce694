// The plain value types every subsystem passes around: a board cell, the game's enumerations and the
// settings of one level. All are copied by value.
#pragma once

#include <cstdint>
#include <optional>

namespace tp {

// A cell of a board grid: column 0 at the left, row 0 at the bottom.
struct TilePos {
    int32_t column = 0;
    int32_t row = 0;

    TilePos() = default;
    TilePos(int32_t c, int32_t r) : column(c), row(r) {}
    friend bool operator==(TilePos a, TilePos b) = default;
};

// Board layout of a Link level (the board maps each to its grid).
enum class LevelType : int32_t {
    LevelType1 = 0,
    LevelType2 = 1,
    LevelType3 = 2,
    LevelType4 = 3,
    LevelType5 = 4,
    LevelType6 = 5,
    LevelType7 = 6,
    LevelType8 = 7,
    LevelType9 = 8,
};
// The enumerator's own name ("LevelType4"), as the engine analytics name a level's events.
const char* LevelTypeName(LevelType type);

// How the remaining tiles move after a removal. The names are the level data's, not the directions: the
// value is used as a direction number, so `right` (2) slides the tiles up and `up` (3) slides them right;
// only `left` and `down` go the way they say. game_data/Movements.h tells each value's direction.
enum class Movement : int32_t { no = 0, left = 1, right = 2, up = 3, down = 4, loop = 5, random = 6 };

// The two play modes; each has its own catalogue, saved level and board controller.
enum class GameMode : int32_t { Link = 0, Classic = 1 };

// Whether the running level accepts input and counts time.
enum class GameState : int32_t { normal = 0, pause = 1 };

// Which popup panel the board opens.
enum class PopUpType : int32_t {
    gameComplete = 0,
    bombExplode = 1,
    timeUp = 2,
    pause = 3,
    getPropReward = 4,
    rate = 5,
    share = 6,
};

// The three props.
enum class RewardType : int32_t { shuffle = 0, hint = 1, switchSet = 2 };

// The settings of one level: an element of a level catalogue. Five values are optional and read through
// accessors that supply a default; writing one makes it present, and a present value is never cleared.
class LevelUnitData {
public:
    static constexpr int32_t kDefaultMovement = 0;
    static constexpr int32_t kDefaultBombCnt = 0;
    static constexpr int32_t kDefaultMaxAssetType = 30;
    static constexpr int32_t kDefaultColumn = 6;
    static constexpr int32_t kDefaultRow = 6;

    LevelType levelType = LevelType::LevelType1;  // board layout; read by the Link board only
    int32_t assetType = 0;                        // tile set shown, 0 to 18

    int32_t movement() const { return movementV.value_or(kDefaultMovement); }
    void movement(int32_t v) { movementV = v; }
    int32_t bombCnt() const { return bombCntV.value_or(kDefaultBombCnt); }
    void bombCnt(int32_t v) { bombCntV = v; }
    int32_t maxAssetType() const { return maxAssetTypeV.value_or(kDefaultMaxAssetType); }
    void maxAssetType(int32_t v) { maxAssetTypeV = v; }
    int32_t column() const { return columnV.value_or(kDefaultColumn); }  // Classic grid width, ring included
    void column(int32_t v) { columnV = v; }
    int32_t row() const { return rowV.value_or(kDefaultRow); }  // Classic grid height, ring included
    void row(int32_t v) { rowV = v; }

    friend bool operator==(const LevelUnitData&, const LevelUnitData&) = default;

private:
    // The catalogue document reads and writes the presence of each value.
    friend struct LevelDocumentAccess;

    std::optional<int32_t> movementV;
    std::optional<int32_t> bombCntV;
    std::optional<int32_t> maxAssetTypeV;
    std::optional<int32_t> columnV;
    std::optional<int32_t> rowV;
};

}  // namespace tp
