// One path search on the largest boards: Link 9 x 11, Classic 10 x 10. Budget: 0.1 % of a 120 Hz frame
// (8.3 us) per search, since a tap may run one search per tile of the tapped face.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/PathFinding.h"
#include "board/PathFindingClassic.h"
#include "platform/Random.h"

namespace tp {
namespace {

// Every interior cell of the grid holds a tile, except each one dropped with the given chance in percent.
std::vector<int2> Tiles(int2 grid, int keepPercent, uint64_t seed) {
    RandomGenerator random(seed);
    std::vector<int2> tiles;
    for (int32_t row = 1; row < grid.y - 1; ++row)
        for (int32_t column = 1; column < grid.x - 1; ++column)
            if (random.Range(0, 100) < keepPercent) tiles.emplace_back(column, row);
    return tiles;
}

void LinkSearch(benchmark::State& state, const std::vector<int2>& obstacles, int2 from, int2 to) {
    const int2 grid{9, 11};
    PathFinding pathFinding;
    std::vector<int2> path;
    for (auto _ : state) {
        path.clear();
        pathFinding.FindPath(from, to, path, obstacles, grid);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["cells"] = static_cast<double>(path.size());
}

void BM_LinkEmptyCornerToCorner(benchmark::State& state) {
    LinkSearch(state, {}, {0, 0}, {8, 10});
}
BENCHMARK(BM_LinkEmptyCornerToCorner);

void BM_LinkHalfFullCornerToCorner(benchmark::State& state) {
    LinkSearch(state, Tiles({9, 11}, 50, 7), {0, 0}, {8, 10});
}
BENCHMARK(BM_LinkHalfFullCornerToCorner);

// Worst case for the open list: the end is walled in, so every reachable cell is expanded.
void BM_LinkHalfFullNoPath(benchmark::State& state) {
    std::vector<int2> obstacles = Tiles({9, 11}, 50, 7);
    for (int2 wall : {int2{3, 5}, int2{5, 5}, int2{4, 4}, int2{4, 6}}) obstacles.push_back(wall);
    LinkSearch(state, obstacles, {0, 0}, {4, 5});
}
BENCHMARK(BM_LinkHalfFullNoPath);

void ClassicSearch(benchmark::State& state, const std::vector<int2>& obstacles, int2 from, int2 to) {
    const int2 grid{10, 10};
    PathFindingClassic pathFinding;
    std::vector<int2> path;
    bool joined = false;
    for (auto _ : state) {
        path.clear();
        joined = pathFinding.FindPath(from, to, path, obstacles, grid);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["joined"] = joined ? 1 : 0;
    state.counters["cells"] = static_cast<double>(path.size());
}

// A full board: the two tiles of one row join only around the outside, on the two-corner stage after
// every leg along the start's row has failed.
void BM_ClassicTwoCorners(benchmark::State& state) {
    ClassicSearch(state, Tiles({10, 10}, 100, 1), {1, 1}, {8, 1});
}
BENCHMARK(BM_ClassicTwoCorners);

// Worst case: an open board where no path with two turns exists, so every leg is tried.
void BM_ClassicNoPath(benchmark::State& state) {
    // Two tiles in opposite corners of the tile area, each open only toward the middle of the board.
    std::vector<int2> obstacles = {{1, 2}, {2, 1}, {8, 7}, {7, 8}, {1, 8},
                                   {2, 8}, {1, 7}, {8, 1}, {8, 2}, {7, 1}};
    for (int32_t i = 3; i <= 6; ++i) {
        obstacles.emplace_back(i, 1);
        obstacles.emplace_back(1, i);
        obstacles.emplace_back(i, 8);
        obstacles.emplace_back(8, i);
    }
    ClassicSearch(state, obstacles, {1, 1}, {8, 8});
}
BENCHMARK(BM_ClassicNoPath);

}  // namespace
}  // namespace tp
