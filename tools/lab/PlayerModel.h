// The player models of the level lab: how long a person needs to find a set on the board, to tap it, and
// when they reach for a prop. Every figure is in whole milliseconds and every step is integer arithmetic, so
// a model gives the same times on every platform and compiler (the golden logs depend on it).
//
// Thinking time for one set, before its first tap:
//
//   think = base
//         + examine * (tiles + 1) / (tilesInSets + 1)  tiles looked at before one that can be taken
//         + scan  * tiles * (setSize - 1) / 2          serial search: half the board per partner sought
//         + choice * log2(faces + 1)                   more distinct faces: more to tell apart
//         + turn  * turns + cell * pathCells           tracing the path that joins the set
//
// then scaled by a jitter drawn from the bot's own generator (jitterPercent either way). The taps of the set
// follow each other `tap` apart. Where the numbers come from is written in docs/LEVEL-LAB.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Random.h"

namespace tp::lab {

struct PlayerModel {
    std::string name;
    std::string summary;
    int32_t baseMs = 0;
    int32_t examineMs = 0;
    int32_t scanMsPerTile = 0;
    int32_t choiceMsPerBit = 0;
    int32_t turnMs = 0;
    int32_t cellMs = 0;
    int32_t tapMs = 0;
    int32_t jitterPercent = 0;
    // Chooses the easiest set on the board; otherwise any set it spots (uniformly among the sets).
    bool picksEasiestSet = false;
    // Goes for the bomb's tile once the bomb's bar is at least this full (percent; 0: at once).
    int32_t bombAttentionPercent = 0;
    // Uses the hint prop instead of thinking longer than this (0: never).
    int32_t hintAfterMs = 0;
    // Reaction to a hint's pulse before tapping the shown set.
    int32_t hintReactionMs = 0;
    // Uses the shuffle prop when the bomb's tile cannot be matched and its bar is this full (0: never).
    int32_t shuffleForBombPercent = 0;
};

// What the player must take in to find one set.
struct SetScan {
    int32_t tiles = 0;        // tiles on the board
    int32_t tilesInSets = 0;  // tiles that belong to a set that can be taken now
    int32_t faces = 0;        // distinct faces among them
    int32_t setSize = 2;      // 3 in Link, 2 in Classic
    int32_t turns = 0;        // turns of the joining path(s)
    int32_t pathCells = 0;    // cells of the joining path(s)
};

// 100 * log2(x) for x >= 1, exact at powers of two and linear between them.
int32_t Log2Times100(int32_t x);

// Thinking time before the first tap of a set, without jitter.
int32_t ThinkMs(const PlayerModel& model, const SetScan& scan);
// The same with the model's jitter drawn from `rng`.
int32_t ThinkMs(const PlayerModel& model, const SetScan& scan, RandomGenerator& rng);

// The models the lab knows, in the order they are documented.
const std::vector<PlayerModel>& PlayerModels();
// The model of that name, or nullptr.
const PlayerModel* FindPlayerModel(const std::string& name);

}  // namespace tp::lab
