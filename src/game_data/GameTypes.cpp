/*
 * Gives each board layout its fixed text name through a switch, with no table or shared state.
 */
#include "game_data/GameTypes.h"

namespace tp {

const char* LevelTypeName(LevelType type) {
    switch (type) {
        case LevelType::LevelType1:
            return "LevelType1";
        case LevelType::LevelType2:
            return "LevelType2";
        case LevelType::LevelType3:
            return "LevelType3";
        case LevelType::LevelType4:
            return "LevelType4";
        case LevelType::LevelType5:
            return "LevelType5";
        case LevelType::LevelType6:
            return "LevelType6";
        case LevelType::LevelType7:
            return "LevelType7";
        case LevelType::LevelType8:
            return "LevelType8";
        case LevelType::LevelType9:
            return "LevelType9";
    }
    // Reached only by a value outside the enumerators, such as a number cast to LevelType; it is
    // named like the last layout.
    return "LevelType9";
}

}  // namespace tp
