// Link mode's fewest-steps search: the worked boards, the edge cases, and a comparison with a plain
// transcription of the search on random boards, which pins the tie rules that decide the drawn path.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "PathFindingTestSupport.h"
#include "board/PathFinding.h"

namespace tp {
namespace {

using testing::Draw;

// Checks PathFinding::FindPath against fixed boards, then against two independent answers on 3000
// random boards. ReferenceFindPath is an A* search over four neighbours whose result must match
// cell for cell, while testing::ShortestSteps confirms only the length. Several shortest paths
// often exist, so the match depends on ties being broken alike: by neighbour order, by position in
// the open list and by strict comparisons. Smaller tests pin the cost formula, the choice of the
// cheapest node and the appending to the caller's list.
struct LinkCase {
    const char* name;
    int2 gridSize;
    std::vector<int2> obstacles;
    int2 start;
    int2 end;
    std::vector<int2> expected;  // end first; empty for no path
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class LinkPathTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkPathTable, ReturnsThisPath) {
    const LinkCase& c = GetParam();
    PathFinding pathFinding;
    std::vector<int2> path;
    // The call's only answer is the list, so an empty one stands for no path.
    pathFinding.FindPath(c.start, c.end, path, c.obstacles, c.gridSize);
    EXPECT_EQ(path, c.expected);
}

const testing::DrawnGrid kStaircase = testing::Staircase();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Boards, LinkPathTable,
    ::testing::Values(
        LinkCase{"EmptyBoardDiagonal", {7, 8}, {}, {1, 1}, {3, 3}, {{3, 3}, {2, 3}, {2, 2}, {2, 1}, {1, 1}}},
        LinkCase{"AroundTheBorderRing", {7, 8}, {{2, 1}}, {1, 1}, {3, 1},
                 {{3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}}},
        LinkCase{"SameCell", {7, 8}, {}, {2, 2}, {2, 2}, {}},
        LinkCase{"NeighboursEndFirst", {7, 8}, {}, {2, 2}, {3, 2}, {{3, 2}, {2, 2}}},
        LinkCase{"EndsListedAsObstacles", {7, 8}, {{1, 1}, {2, 1}, {3, 1}}, {1, 1}, {2, 1}, {{2, 1}, {1, 1}}},
        LinkCase{"AnyNumberOfTurns", kStaircase.gridSize, kStaircase.obstacles, {2, 2}, {4, 4},
                 {{4, 4}, {4, 3}, {3, 3}, {3, 2}, {2, 2}}},
        LinkCase{"EnclosedTile", {7, 8}, {{1, 2}, {3, 2}, {2, 1}, {2, 3}}, {2, 2}, {5, 5}, {}},
        LinkCase{"EnclosedEnd", {7, 8}, {{1, 2}, {3, 2}, {2, 1}, {2, 3}}, {5, 5}, {2, 2}, {}},
        // (2, 0) off a 2-wide grid would land on the index of (0, 1); it must block nothing.
        LinkCase{"ObstacleOffTheGridBlocksNothing", {2, 3}, {{2, 0}, {-1, 1}, {0, 9}}, {0, 0}, {0, 2},
                 {{0, 2}, {0, 1}, {0, 0}}},
        LinkCase{"StartOffTheGrid", {7, 8}, {}, {7, 1}, {3, 3}, {}},
        LinkCase{"EndOffTheGrid", {7, 8}, {}, {1, 1}, {3, -1}, {}},
        LinkCase{"EmptyGrid", {0, 8}, {}, {0, 0}, {0, 1}, {}},
        LinkCase{"NegativeGrid", {-3, -3}, {}, {0, 0}, {0, 1}, {}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(LinkPath, AppendsToTheListAndLeavesItAloneWithoutAPath) {
    PathFinding pathFinding;
    // (9, 9) lies outside the 7 x 8 grid, so no search can produce it; it shows whether earlier
    // contents survive.
    std::vector<int2> path{{9, 9}};
    pathFinding.FindPath({2, 2}, {5, 5}, path, std::vector<int2>{{1, 2}, {3, 2}, {2, 1}, {2, 3}}, {7, 8});
    EXPECT_EQ(path, (std::vector<int2>{{9, 9}}));
    pathFinding.FindPath({2, 2}, {3, 2}, path, {}, {7, 8});
    EXPECT_EQ(path, (std::vector<int2>{{9, 9}, {3, 2}, {2, 2}}));
}

TEST(LinkPath, DistanceCost) {
    EXPECT_EQ(PathFinding::CalculateDistanceCost({1, 1}, {2, 1}), 10);
    // Two diagonal steps at 14 each. A real walk takes four straight steps and costs 40, so the
    // estimate stays below it.
    EXPECT_EQ(PathFinding::CalculateDistanceCost({1, 1}, {3, 3}), 28);
    EXPECT_EQ(PathFinding::CalculateDistanceCost({0, 0}, {-2, 5}), 2 * 14 + 3 * 10);
}

TEST(LinkPath, LowestCostTieGoesToTheEarlierEntry) {
    std::vector<PathFinding::PathNode> nodes(4);
    nodes[0].fCost = 50;
    nodes[1].fCost = 40;
    nodes[2].fCost = 30;
    nodes[3].fCost = 30;
    // The result is the node's index, not its place in the list. Nodes 3 and 2 both cost 30, and 3
    // is met first.
    EXPECT_EQ(PathFinding::GetLowstCostFNodeIndex(std::vector<int32_t>{0, 3, 1, 2}, nodes), 3);
    EXPECT_EQ(PathFinding::GetLowstCostFNodeIndex(std::vector<int32_t>{2, 3}, nodes), 2);
    // An empty list has no cheapest node and gives -1.
    EXPECT_EQ(PathFinding::GetLowstCostFNodeIndex(std::vector<int32_t>{}, nodes), -1);
}

// The search as a straight transcription: closed and open lists searched linearly, nodes copied and stored
// back. The instance under test uses flags for membership; both must return the same cells every time.
std::vector<int2> ReferenceFindPath(int2 start, int2 end, const std::vector<int2>& unwalkable, int2 grid) {
    struct Node {
        int x, y, g, h, f;
        bool walkable;
        int from;
    };
    auto cost = [](int2 a, int2 b) {
        const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
        // Pairs off diagonal steps and counts the rest as straight. As 14 is less than two
        // straight steps, the estimate never exceeds the real cost, so the first time the end is
        // chosen its path is shortest.
        return 14 * std::min(dx, dy) + 10 * std::abs(dx - dy);
    };
    std::vector<Node> nodes;
    // Row by row, so that a node's position equals x + y * grid.x. INT_MAX marks a cell not
    // reached yet.
    for (int y = 0; y < grid.y; ++y)
        for (int x = 0; x < grid.x; ++x) nodes.push_back({x, y, INT_MAX, cost({x, y}, end), 0, true, -1});
    for (int2 p : unwalkable)
        if (!(p == start) && !(p == end)) nodes[p.x + p.y * grid.x].walkable = false;
    const int startIndex = start.x + start.y * grid.x, endIndex = end.x + end.y * grid.x;
    nodes[startIndex].g = 0;
    nodes[startIndex].f = nodes[startIndex].h;
    std::vector<int> open{startIndex}, closed;
    // This order decides ties. From (1, 1) to (3, 3) on an empty board, (2, 1) and (1, 2) both get
    // f = 10 + 24 = 34; (2, 1) enters the list first, so the path goes through it.
    const int2 offsets[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    while (!open.empty()) {
        int current = open[0];
        for (size_t i = 1; i < open.size(); ++i)
            if (nodes[open[i]].f < nodes[current].f) current = open[i];
        if (current == endIndex) break;
        for (size_t i = 0; i < open.size(); ++i) {
            if (open[i] == current) {
                // The last entry fills the gap, which reorders the list: taking a from a, b, c, d
                // leaves d, b, c, and d now wins ties against b. Erasing in place could change the
                // path.
                open[i] = open.back();
                open.pop_back();
                break;
            }
        }
        closed.push_back(current);
        const Node cur = nodes[current];
        for (int2 o : offsets) {
            const int2 n{cur.x + o.x, cur.y + o.y};
            if (n.x < 0 || n.y < 0 || n.x >= grid.x || n.y >= grid.y) continue;
            const int ni = n.x + n.y * grid.x;
            if (std::find(closed.begin(), closed.end(), ni) != closed.end()) continue;
            Node nb = nodes[ni];
            if (!nb.walkable) continue;
            // Neighbours differ in one coordinate by one, so a step costs 10. The sum can't
            // overflow from INT_MAX, as only reached nodes enter the open list.
            const int tentative = cur.g + cost({cur.x, cur.y}, n);
            // Strictly less: a second route of equal cost does not replace the first one's
            // predecessor.
            if (tentative < nb.g) {
                nb.from = current;
                nb.g = tentative;
                nb.f = nb.g + nb.h;
                nodes[ni] = nb;
                // A cell already waiting keeps its place in the list even when its cost has just
                // dropped.
                if (std::find(open.begin(), open.end(), ni) == open.end()) open.push_back(ni);
            }
        }
    }
    std::vector<int2> path;
    // The end has no predecessor if it was never reached, and also if it is the start, which
    // leaves the list empty for equal cells.
    if (nodes[endIndex].from == -1) return path;
    Node n = nodes[endIndex];
    path.emplace_back(n.x, n.y);
    // The start is closed first and never gets a predecessor, so the walk back ends there.
    while (n.from != -1) {
        n = nodes[n.from];
        path.emplace_back(n.x, n.y);
    }
    return path;
}

TEST(LinkPath, MatchesTheTranscriptionAndIsShortestOnRandomBoards) {
    RandomGenerator random(20240611);
    PathFinding pathFinding;  // one instance throughout: leftovers of one search must not leak into the next
    for (int i = 0; i < 3000; ++i) {
        const testing::RandomCase c = testing::MakeRandomCase(random, 10 + i % 60);
        std::vector<int2> path;
        pathFinding.FindPath(c.start, c.end, path, c.obstacles, c.gridSize);
        ASSERT_EQ(path, ReferenceFindPath(c.start, c.end, c.obstacles, c.gridSize)) << "case " << i;

        // Equal cells give an empty path, and 0 - 1 = -1 matches the value set here; a board
        // without a path must give -1 as well.
        const int steps =
            c.start == c.end ? -1 : testing::ShortestSteps(c.gridSize, c.obstacles, c.start, c.end);
        // The cast comes before the subtraction, because an unsigned size of 0 would wrap around.
        ASSERT_EQ(static_cast<int>(path.size()) - 1, steps) << "case " << i;
        if (path.empty()) continue;
        EXPECT_EQ(path.front(), c.end);
        EXPECT_EQ(path.back(), c.start);
        // Skips both ends, which may be listed as obstacles and still belong to the path.
        for (size_t k = 1; k + 1 < path.size(); ++k) {
            EXPECT_EQ(std::find(c.obstacles.begin(), c.obstacles.end(), path[k]), c.obstacles.end());
        }
    }
}

}  // namespace
}  // namespace tp
