// Grading: many seeded runs of the bot per level, spread over worker processes (the game keeps process-wide
// state, so one game runs per process at a time), summed up per level.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LevelBot.h"

namespace tp::lab {

struct GradeRequest {
    GameMode mode = GameMode::Link;
    int32_t from = 1;
    int32_t to = 100;
    int32_t runs = 10;
    uint64_t firstSeed = 1;  // run r of every level plays seed firstSeed + r
    const PlayerModel* model = nullptr;
    int32_t jobs = 1;
    std::string assetPath;
    const LevelData* catalogue = nullptr;  // a catalogue under design instead of the mode's own
};

struct LevelGrade {
    int32_t level = 0;
    int32_t runs = 0;
    int32_t finished = 0;
    int32_t timeUps = 0;
    int32_t bombs = 0;
    int32_t stuck = 0;
    int32_t maxTime = 0;
    int32_t medianTimeLeft = 0;     // over all runs, a lost run counting 0
    int32_t medianTimeLeftWon = 0;  // over the finished runs (0 when none finished)
    int32_t totalShuffles = 0;
    int32_t totalHints = 0;
    int32_t finishPercent() const { return runs > 0 ? finished * 100 / runs : 0; }
};

// Runs every (level, seed) of the request; `progress` is told how many runs are done after each one.
std::vector<LevelGrade> Grade(const GradeRequest& request,
                              const std::function<void(int32_t done, int32_t total)>& progress = {});

// The table as the CLI prints it, and the same figures as CSV (one header line, one line a level).
void PrintGradeTable(std::ostream& out, const GradeRequest& request, const std::vector<LevelGrade>& grades);
void WriteGradeCsv(std::ostream& out, const GradeRequest& request, const std::vector<LevelGrade>& grades);

}  // namespace tp::lab
