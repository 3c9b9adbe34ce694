/*
 * Turns what a player must take in to find one set into a thinking time, using a fixed table of
 * player profiles. A caller looks up a profile, fills a SetScan and calls ThinkMs, whose jittered
 * form scales the plain result. The products are widened to 64 bits and narrowed only on return.
 */
#include "PlayerModel.h"

namespace tp::lab {

int32_t Log2Times100(int32_t x) {
    // Without this, x = 0 would give -100 below.
    if (x <= 1) return 0;
    int32_t whole = 0;
    while ((int64_t{1} << (whole + 1)) <= x) ++whole;
    const int64_t low = int64_t{1} << whole;
    // For x = 6, whole is 2 and low is 4, giving 200 + 2 * 100 / 4 = 250.
    return static_cast<int32_t>(whole * 100 + (x - low) * 100 / low);
}

int32_t ThinkMs(const PlayerModel& model, const SetScan& scan) {
    // The added 1 keeps the divisor above zero when no tile is in a set.
    const int64_t examineMs = int64_t{model.examineMs} * (scan.tiles + 1) / (scan.tilesInSets + 1);
    const int64_t scanMs = int64_t{model.scanMsPerTile} * scan.tiles * (scan.setSize - 1) / 2;
    // Dividing by 100 undoes the log's scale: 5 faces at 150 ms per bit cost 150 * 250 / 100 = 375
    // ms.
    const int64_t choiceMs = int64_t{model.choiceMsPerBit} * Log2Times100(scan.faces + 1) / 100;
    const int64_t pathMs = int64_t{model.turnMs} * scan.turns + int64_t{model.cellMs} * scan.pathCells;
    return static_cast<int32_t>(model.baseMs + examineMs + scanMs + choiceMs + pathMs);
}

// Draws from rng once per call, so an added or dropped call shifts later draws.
int32_t ThinkMs(const PlayerModel& model, const SetScan& scan, RandomGenerator& rng) {
    const int32_t percent = 100 + rng.Range(-model.jitterPercent, model.jitterPercent + 1);
    return static_cast<int32_t>(int64_t{ThinkMs(model, scan)} * percent / 100);
}

const std::vector<PlayerModel>& PlayerModels() {
    // See docs/LEVEL-LAB.md for the source of each figure.
    static const std::vector<PlayerModel> models = {
        {.name = "quick",
         .summary = "a practised player: scans fast, always takes the easiest set, bombs first",
         .baseMs = 350,
         .examineMs = 80,
         .scanMsPerTile = 15,
         .choiceMsPerBit = 60,
         .turnMs = 80,
         .cellMs = 10,
         .tapMs = 220,
         .jitterPercent = 15,
         .picksEasiestSet = true,
         .bombAttentionPercent = 0,
         .hintAfterMs = 0,
         .hintReactionMs = 0,
         .shuffleForBombPercent = 50},
        {.name = "average",
         .summary = "a casual player: serial search of the board, takes the first set spotted, "
                    "turns to a bomb when its bar is a third full, a hint rather than a long search",
         .baseMs = 900,
         .examineMs = 250,
         .scanMsPerTile = 60,
         .choiceMsPerBit = 150,
         .turnMs = 300,
         .cellMs = 30,
         .tapMs = 400,
         .jitterPercent = 25,
         .picksEasiestSet = false,
         .bombAttentionPercent = 33,
         .hintAfterMs = 12000,
         .hintReactionMs = 700,
         .shuffleForBombPercent = 60},
    };
    return models;
}

// Matches the exact, case-sensitive name. The pointer refers into the static table, so the caller
// must not delete it.
const PlayerModel* FindPlayerModel(const std::string& name) {
    for (const PlayerModel& model : PlayerModels())
        if (model.name == name) return &model;
    return nullptr;
}

}  // namespace tp::lab
