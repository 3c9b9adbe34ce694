// The tables the level generator draws from once a catalogue runs out: layouts for Link, movements for
// each mode. They are scene data, kept in assets/levels/generator_tables.json and built into the game.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "game_data/GameTypes.h"

namespace tp {

struct GeneratorTables {
    std::vector<LevelType> levelTypes;  // Link layouts; entry min(a, count - 1) is taken
    std::vector<Movement> movements;    // Link
    std::vector<Movement> movementsClassic;

    // Reads {"levelTypes": [..], "movements": [..], "movementsClassic": [..]}. nullopt when the text is
    // not such a document, a value is out of its enumeration's range or a table is empty.
    static std::optional<GeneratorTables> Parse(std::string_view json);
    // The tables built into the game.
    static const GeneratorTables& BuiltIn();
};

}  // namespace tp
