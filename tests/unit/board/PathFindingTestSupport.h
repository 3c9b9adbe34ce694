// Shared helpers of the path search tests: board pictures, random boards and brute-force answers.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "board/Int2.h"
#include "platform/Random.h"

namespace tp::testing {

// A board drawn as text, one string per row, row 0 first; '#' marks an obstacle, anything else is empty.
struct DrawnGrid {
    int2 gridSize;
    std::vector<int2> obstacles;
};

inline DrawnGrid Draw(const std::vector<std::string>& rowsFromZero) {
    DrawnGrid grid{
        {static_cast<int32_t>(rowsFromZero.at(0).size()), static_cast<int32_t>(rowsFromZero.size())}, {}};
    for (int32_t row = 0; row < grid.gridSize.y; ++row) {
        for (int32_t column = 0; column < grid.gridSize.x; ++column) {
            if (rowsFromZero[row].at(column) == '#') grid.obstacles.emplace_back(column, row);
        }
    }
    return grid;
}

// A 7 x 8 board with every tile cell blocked but a corridor from (2, 2) to (4, 4) with three turns:
// (2, 2) (3, 2) (3, 3) (4, 3) (4, 4).
inline DrawnGrid Staircase() {
    return Draw({
        ".......",
        ".#####.",
        ".#..##.",
        ".##..#.",
        ".###.#.",
        ".#####.",
        ".#####.",
        ".......",
    });
}

inline std::vector<uint8_t> BlockedCells(int2 gridSize, const std::vector<int2>& obstacles, int2 start,
                                         int2 end) {
    std::vector<uint8_t> blocked(static_cast<size_t>(gridSize.x * gridSize.y), 0);
    for (int2 p : obstacles) {
        if (p == start || p == end) continue;
        if (p.x >= 0 && p.y >= 0 && p.x < gridSize.x && p.y < gridSize.y) blocked[p.x + p.y * gridSize.x] = 1;
    }
    return blocked;
}

constexpr std::array<int2, 4> kSteps = {int2{-1, 0}, int2{1, 0}, int2{0, 1}, int2{0, -1}};

inline bool Inside(int2 p, int2 gridSize) {
    return p.x >= 0 && p.y >= 0 && p.x < gridSize.x && p.y < gridSize.y;
}

// Fewest orthogonal steps from start to end, -1 when unreachable.
inline int ShortestSteps(int2 gridSize, const std::vector<int2>& obstacles, int2 start, int2 end) {
    const std::vector<uint8_t> blocked = BlockedCells(gridSize, obstacles, start, end);
    std::vector<int> dist(blocked.size(), -1);
    std::deque<int2> queue{start};
    dist[start.x + start.y * gridSize.x] = 0;
    while (!queue.empty()) {
        const int2 p = queue.front();
        queue.pop_front();
        for (int2 s : kSteps) {
            const int2 n = p + s;
            if (!Inside(n, gridSize) || blocked[n.x + n.y * gridSize.x] || dist[n.x + n.y * gridSize.x] >= 0)
                continue;
            dist[n.x + n.y * gridSize.x] = dist[p.x + p.y * gridSize.x] + 1;
            queue.push_back(n);
        }
    }
    return dist[end.x + end.y * gridSize.x];
}

// Fewest turns of any path of straight runs from start to end (0 = one straight line), INT_MAX when none.
inline int FewestTurns(int2 gridSize, const std::vector<int2>& obstacles, int2 start, int2 end) {
    if (start == end) return INT_MAX;
    const std::vector<uint8_t> blocked = BlockedCells(gridSize, obstacles, start, end);
    const size_t cells = blocked.size();
    std::vector<int> turns(cells * 4, INT_MAX);  // by (cell, direction of arrival)
    std::deque<std::pair<int2, int>> queue;
    for (int d = 0; d < 4; ++d) {
        turns[(start.x + start.y * gridSize.x) * 4 + d] = 0;
        queue.emplace_back(start, d);
    }
    while (!queue.empty()) {  // 0-1 breadth first: going straight costs 0, turning costs 1
        const auto [p, d] = queue.front();
        queue.pop_front();
        const int here = turns[(p.x + p.y * gridSize.x) * 4 + d];
        for (int nd = 0; nd < 4; ++nd) {
            const int2 n = p + kSteps[nd];
            if (!Inside(n, gridSize) || blocked[n.x + n.y * gridSize.x]) continue;
            const int cost = here + (nd == d ? 0 : 1);
            int& slot = turns[(n.x + n.y * gridSize.x) * 4 + nd];
            if (cost < slot) {
                slot = cost;
                if (nd == d)
                    queue.emplace_front(n, nd);
                else
                    queue.emplace_back(n, nd);
            }
        }
    }
    int best = INT_MAX;
    for (int d = 0; d < 4; ++d) best = std::min(best, turns[(end.x + end.y * gridSize.x) * 4 + d]);
    return best;
}

// A random board: the border ring empty, each interior cell an obstacle with the given chance in percent.
struct RandomCase {
    int2 gridSize;
    std::vector<int2> obstacles;
    int2 start;
    int2 end;
};

inline RandomCase MakeRandomCase(RandomGenerator& random, int fillPercent) {
    RandomCase c;
    c.gridSize = {random.Range(3, 12), random.Range(3, 13)};
    for (int32_t row = 1; row < c.gridSize.y - 1; ++row) {
        for (int32_t column = 1; column < c.gridSize.x - 1; ++column) {
            if (random.Range(0, 100) < fillPercent) c.obstacles.emplace_back(column, row);
        }
    }
    c.start = {random.Range(0, c.gridSize.x), random.Range(0, c.gridSize.y)};
    c.end = {random.Range(0, c.gridSize.x), random.Range(0, c.gridSize.y)};
    return c;
}

}  // namespace tp::testing
