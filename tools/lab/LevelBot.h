// The level bot: plays one level through the real game, as a player would. It looks at the board (faces,
// the bomb and its bar, the tutorial's hand, the prop counts on the HUD), thinks for as long as its player
// model says, and taps screen points through the real input path on the injected clock, one frame of
// 1/60 s at a time. It never calls into the board; a set it taps is one the selection rules accept, a
// button it taps is one the player sees. Continues are never taken: a lost level ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "BoardSight.h"
#include "EventLog.h"
#include "PlayerModel.h"
#include "game_data/GameTypes.h"
#include "game_data/LevelCatalogue.h"
#include "platform/Random.h"

namespace tp {
class BoardController;
class GameObject;
class GameTile;
class Headless;
}  // namespace tp

namespace tp::lab {

enum class Outcome { finished, timeUp, bomb, stuck };
const char* OutcomeName(Outcome outcome);

struct PlayResult {
    Outcome outcome = Outcome::stuck;
    int32_t timeLeft = 0;  // seconds on the clock at the end (levels without a clock keep their budget)
    int32_t maxTime = 0;   // the level's full time
    int32_t stars = 0;
    int32_t shuffles = 0;      // every shuffle seen in play, the game's own and the prop's
    int32_t hintsUsed = 0;     // hint props tapped
    int32_t shufflesUsed = 0;  // shuffle props tapped
    int32_t taps = 0;
    int64_t frames = 0;
};

class LevelBot {
public:
    static constexpr int32_t kFramesPerSecond = 60;

    LevelBot(Headless& headless, const PlayerModel& model, uint64_t seed, EventLog log = EventLog{});

    // Shows the game screen of `mode` at `level` (saved as the mode's level, as the main menu would find it)
    // and plays until the level is won or lost, or `maxSeconds` of game time have passed (stuck).
    PlayResult Play(GameMode mode, int32_t level, int32_t maxSeconds = 1800);

private:
    struct SeenTile {
        int2 cell;
        int32_t face;
        bool cleaning;
    };
    enum class Step { none, set, hint, hinted };

    void Observe();
    void Decide();
    bool PlanNext(BoardController& board);
    void TapCell(int2 cell);
    void TapObject(GameObject* object, const std::string& name);
    bool SelectionAsTapped(const BoardController& board) const;
    void RestartThinking() { thinkStart_ = frame_; }
    static int64_t Frames(int64_t ms) { return (ms * kFramesPerSecond + 999) / 1000; }

    Headless& headless_;
    const PlayerModel& model_;
    RandomGenerator rng_;
    EventLog log_;
    PlayResult result_;

    int64_t frame_ = 0;
    bool dealt_ = false;
    int32_t boardVersion_ = 0;  // raised when the board moves or is shuffled under the player
    std::unordered_map<const GameTile*, SeenTile> seen_;
    std::vector<const GameTile*> seenBombs_;
    std::vector<std::string> openPanels_;

    Step step_ = Step::none;
    std::vector<int2> plan_;    // taps still to make
    std::vector<int2> tapped_;  // taps made of the set under way
    int32_t planVersion_ = 0;
    int64_t thinkStart_ = 0;
    int64_t nextTapFrame_ = 0;
    int64_t lastTapFrame_ = -1000;
    const GameTile* shuffledForBomb_ = nullptr;
};

struct LevelRun {
    GameMode mode = GameMode::Link;
    int32_t level = 1;
    uint64_t seed = 1;
    const PlayerModel* model = nullptr;
    // A catalogue under design that replaces the mode's built-in one; none: the game's own.
    const LevelData* catalogue = nullptr;
};

// Plays one level in a fresh game: the "Game" scene with a fresh player record, the game's draws seeded
// with `run.seed`, the built archives of `assetPath` (tile sets decide how many faces a level can show).
PlayResult PlayFreshLevel(const LevelRun& run, const std::string& assetPath, EventLog log = EventLog{});

}  // namespace tp::lab
