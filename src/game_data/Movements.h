// The movements of a level, one row each: the board's slide, the level editor's choices, the generator's
// tables, the level lab (through tilepath-cli rules) and the tests all read this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game_data/GameTypes.h"

namespace tp {

// Where the tiles slide, by direction number (the number GameData::tileMoveDirection keeps): the side of the
// tile area they gather at.
enum class SlideDirection : int32_t { none = 0, left = 1, up = 2, right = 3, down = 4 };
inline constexpr int32_t kSlideDirectionCount = 4;

// How a movement picks the direction of each move.
enum class MovementKind {
    still,   // no move
    fixed,   // always `direction`
    loop,    // the direction after the latest move of the run: 1, 2, 3, 4, 1, ...
    random,  // a direction drawn for every move
};

struct MovementRow {
    Movement value;
    const char* name;  // the level data's name, as the level editor offers it
    MovementKind kind;
    SlideDirection direction;  // for a fixed movement
};

// Every movement, in the order of their values (0 to 6).
inline constexpr MovementRow kMovements[] = {
    {Movement::no, "no", MovementKind::still, SlideDirection::none},
    {Movement::left, "left", MovementKind::fixed, SlideDirection::left},
    {Movement::right, "right", MovementKind::fixed, SlideDirection::up},
    {Movement::up, "up", MovementKind::fixed, SlideDirection::right},
    {Movement::down, "down", MovementKind::fixed, SlideDirection::down},
    {Movement::loop, "loop", MovementKind::loop, SlideDirection::none},
    {Movement::random, "random", MovementKind::random, SlideDirection::none},
};
// The editor offers the rows by list position and the generator reads values up to the last row's.
static_assert([] {
    for (size_t i = 0; i < std::size(kMovements); ++i)
        if (static_cast<size_t>(kMovements[i].value) != i) return false;
    return true;
}());
// The highest movement value a level may hold.
inline constexpr int32_t kMaxMovement = static_cast<int32_t>(std::size(kMovements)) - 1;

// The row of a stored movement value; null for a value that names no movement.
constexpr const MovementRow* FindMovement(int32_t value) {
    for (const MovementRow& row : kMovements)
        if (static_cast<int32_t>(row.value) == value) return &row;
    return nullptr;
}

}  // namespace tp
