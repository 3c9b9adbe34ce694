// tilepath-cli rules: prints the game's movements and the level thresholds of its rules as one JSON
// object, so that the level lab's scripts read them from the game instead of restating them.
//
//   tilepath-cli rules
//   {"movements":[{"value":0,"name":"no","slides":false},...],"linkFirstMovingLevel":80,...}
#include <iostream>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "board/BoardController.h"
#include "game_data/Movements.h"

namespace tp::cli {

void RegisterRulesCommand(CLI::App& app) {
    CLI::App* rules =
        app.add_subcommand("rules", "Print the movements and the rules' level thresholds as JSON");
    rules->callback([] {
        nlohmann::ordered_json movements = nlohmann::ordered_json::array();
        for (const MovementRow& movement : kMovements)
            movements.push_back({{"value", static_cast<int32_t>(movement.value)},
                                 {"name", movement.name},
                                 {"slides", movement.kind != MovementKind::still}});
        const nlohmann::ordered_json out = {
            {"movements", movements},
            {"lastTutorialLevel", BoardController::SWITCH_TUTORIAL_LEVEL},
            {"firstTimedLevel", BoardController::FIRST_TIMED_LEVEL},
            {"linkFirstMovingLevel", BoardController::LINK_FIRST_MOVING_LEVEL},
            {"linkFirstBombLevel", BoardController::LINK_FIRST_BOMB_LEVEL},
        };
        std::cout << out.dump() << "\n" << std::flush;
    });
}

}  // namespace tp::cli
