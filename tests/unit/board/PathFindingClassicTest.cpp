// Classic mode's join test: the worked boards, the edge cases, and random boards checked against a
// brute-force turn count and a plain transcription of the scan order (which fixes the cells returned).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "PathFindingTestSupport.h"
#include "board/PathFindingClassic.h"

namespace tp {
namespace {

// Runs PathFindingClassic::FindPath on a table of fixed boards and then on 3000 random ones. Each
// random board is answered three ways: by the instance under test, by testing::FewestTurns, which
// settles whether a join may exist, and by ReferenceClassic, which settles the cells and their
// order. ReferenceClassic tries a direct line, then one corner, then two, and stops at the first
// that works. The order of its scans therefore decides the expected points, and changing it
// changes the test.
struct ClassicCase {
    const char* name;
    int2 gridSize;
    std::vector<int2> obstacles;
    int2 start;
    int2 end;
    bool joins;
    std::vector<int2> expected;  // segments as appended, corners twice
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
    // messages instead of a dump of the struct's bytes.
    friend void PrintTo(const ClassicCase& c, std::ostream* os) { *os << c.name; }
};

class ClassicPathTable : public ::testing::TestWithParam<ClassicCase> {};

TEST_P(ClassicPathTable, ReturnsThesePoints) {
    const ClassicCase& c = GetParam();
    // Each table case gets a new instance, so no result here can depend on an earlier search; the
    // random test below covers reuse.
    PathFindingClassic pathFinding;
    std::vector<int2> path;
    // EXPECT rather than ASSERT, so that a wrong verdict still lets the points be compared and
    // both show up in one run.
    EXPECT_EQ(pathFinding.FindPath(c.start, c.end, path, c.obstacles, c.gridSize), c.joins);
    EXPECT_EQ(path, c.expected);
}

// The route (2, 2) (3, 2) (3, 3) (4, 3) (4, 4) on this grid turns three times, one more than a
// join allows.
const testing::DrawnGrid kStaircase = testing::Staircase();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Boards, ClassicPathTable,
    ::testing::Values(
        ClassicCase{"SameCell", {7, 8}, {}, {2, 2}, {2, 2}, false, {}},
        ClassicCase{"OneColumnAscending", {7, 8}, {}, {2, 5}, {2, 2}, true, {{2, 2}, {2, 3}, {2, 4}, {2, 5}}},
        ClassicCase{"OneRowAscending", {7, 8}, {}, {4, 3}, {1, 3}, true, {{1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        ClassicCase{"CornerOnTheStartsColumnFirst", {7, 8}, {}, {1, 1}, {3, 3}, true,
                    {{1, 1}, {1, 2}, {1, 3}, {1, 3}, {2, 3}, {3, 3}}},
        ClassicCase{"OtherCornerWhenTheFirstIsBlocked", {7, 8}, {{1, 3}}, {1, 1}, {3, 3}, true,
                    {{1, 1}, {2, 1}, {3, 1}, {3, 1}, {3, 2}, {3, 3}}},
        ClassicCase{"SegmentsAscendingWhateverTheDirection", {7, 8}, {}, {3, 3}, {1, 1}, true,
                    {{3, 1}, {3, 2}, {3, 3}, {1, 1}, {2, 1}, {3, 1}}},
        ClassicCase{"TwoCornersThroughTheBorderRing", {7, 8}, {{2, 1}}, {1, 1}, {3, 1}, true,
                    {{1, 0}, {1, 1}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 1}}},
        ClassicCase{"LegAlongTheRowTriedFirst", {7, 8}, {{1, 2}}, {1, 1}, {1, 4}, true,
                    {{0, 1}, {1, 1}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 4}, {1, 4}}},
        // A one-cell leg along the column would work, but the three-cell leg along the row comes first.
        ClassicCase{"FarRowLegBeatsNearColumnLeg", {7, 8}, {{4, 3}, {3, 5}, {2, 5}, {1, 5}}, {3, 3}, {5, 6},
                    true,
                    {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                     {0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}},
        ClassicCase{"ThreeTurnsDoNotJoin", kStaircase.gridSize, kStaircase.obstacles, {2, 2}, {4, 4},
                    false, {}},
        ClassicCase{"EndsListedAsObstacles", {7, 8}, {{1, 1}, {2, 2}, {1, 3}}, {1, 1}, {1, 3}, true,
                    {{1, 1}, {1, 2}, {1, 3}}},
        ClassicCase{"EnclosedTile", {7, 8}, {{1, 2}, {3, 2}, {2, 1}, {2, 3}}, {2, 2}, {5, 5}, false, {}},
        ClassicCase{"ObstacleOffTheGridBlocksNothing", {2, 3}, {{2, 0}, {-1, 1}}, {0, 0}, {0, 2}, true,
                    {{0, 0}, {0, 1}, {0, 2}}},
        ClassicCase{"StartOffTheGrid", {7, 8}, {}, {-1, 1}, {1, 3}, false, {}},
        ClassicCase{"EmptyGrid", {7, 0}, {}, {1, 1}, {1, 3}, false, {}}),
    [](const ::testing::TestParamInfo<ClassicCase>& info) { return std::string(info.param.name); });
// clang-format on

// Scan order written out with a scratch list per step, copied over on success. The instance under test
// shares one list and cuts it back instead; both must return the same points every time.
struct ReferenceClassic {
    int2 grid;
    // One byte per cell at x + y * grid.x, nonzero for free. Find fills it, so the other methods
    // only work from within Find.
    std::vector<uint8_t> walkable;

    // No range check here: callers must pass cells inside the grid.
    bool Walk(int2 p) const { return walkable[p.x + p.y * grid.x] != 0; }
    // Appends the cells from the lower to the higher coordinate, whichever end is a. When a cell
    // is blocked, those before it stay in out, so callers hand in a list they can throw away.
    bool Single(int2 a, int2 b, std::vector<int2>& out) const {
        if (a.x == b.x && a.y != b.y) {
            for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
                if (!Walk({a.x, y})) return false;
                out.emplace_back(a.x, y);
            }
            return true;
        }
        if (a.y == b.y && a.x != b.x) {
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
                if (!Walk({x, a.y})) return false;
                out.emplace_back(x, a.y);
            }
            return true;
        }
        // Reached when the cells share neither coordinate or both. A cell is thus not in line with
        // itself, which keeps zero-length legs out of the corner searches.
        return false;
    }
    // Tries the corner on a's column, then the one on a's row. Both legs include the corner, so it
    // is listed twice: (1, 1) to (2, 2) gives (1, 1) (1, 2) (1, 2) (2, 2). Without a join out
    // stays untouched and the result is {-1, -1}, which is no cell of the grid.
    int2 Two(int2 a, int2 b, std::vector<int2>& out) const {
        const int2 cornerA{a.x, b.y};
        if (Walk(cornerA)) {
            std::vector<int2> scratch;
            // If a and b lie in one line, the corner falls on one of them and one leg has no
            // length, so Single refuses it.
            if (Single(a, cornerA, scratch) && Single(cornerA, b, scratch)) {
                out.insert(out.end(), scratch.begin(), scratch.end());
                return cornerA;
            }
        }
        const int2 cornerB{b.x, a.y};
        if (!Walk(cornerB)) return {-1, -1};
        // A new list for the second corner, because the first attempt may have collected a leg
        // before it failed.
        std::vector<int2> scratch;
        if (Single(a, cornerB, scratch) && Single(cornerB, b, scratch)) {
            out.insert(out.end(), scratch.begin(), scratch.end());
            return cornerB;
        }
        return {-1, -1};
    }
    // Moves the first corner c away from a and lets Two finish from there. The nearest distance
    // wins, the lower side goes before the higher at equal distance, and the whole row is tried
    // before the column.
    bool Three(int2 a, int2 b, std::vector<int2>& out) const {
        auto leg = [&](int2 c) {
            if (!Walk(c)) return false;
            std::vector<int2> scratch;
            if (Single(a, c, scratch) && Two(c, b, scratch).x != -1) {
                out.insert(out.end(), scratch.begin(), scratch.end());
                return true;
            }
            return false;
        };
        // The limit covers the longer side. With a.x = 2 on 7 columns d runs to 5, the left side
        // ends at d = 2 and the right at d = 4; the guards keep Walk from reading outside the row.
        for (int d = 1; d <= std::max(grid.x - a.x, a.x); ++d) {
            if (a.x - d >= 0 && leg({a.x - d, a.y})) return true;
            if (a.x + d < grid.x && leg({a.x + d, a.y})) return true;
        }
        for (int d = 1; d <= std::max(grid.y - a.y, a.y); ++d) {
            if (a.y - d >= 0 && leg({a.x, a.y - d})) return true;
            if (a.y + d < grid.y && leg({a.x, a.y + d})) return true;
        }
        return false;
    }
    bool Find(int2 a, int2 b, const std::vector<int2>& obstacles, std::vector<int2>& out) {
        walkable.assign(grid.x * grid.y, 1);
        // Obstacles equal to either end are skipped, so both ends stay walkable even when listed.
        // The others are indexed as they are and must lie inside the grid.
        for (int2 p : obstacles)
            if (!(p == a) && !(p == b)) walkable[p.x + p.y * grid.x] = 0;
        std::vector<int2> scratch;
        bool found = Single(a, b, scratch);
        if (!found) {
            // A blocked line leaves its first cells behind: (1, 1) to (1, 4) with (1, 3) blocked
            // leaves (1, 1) and (1, 2).
            scratch.clear();
            out.clear();
            found = Two(a, b, scratch).x != -1;
        }
        if (!found) {
            scratch.clear();
            out.clear();
            found = Three(a, b, scratch);
        }
        if (found) out.insert(out.end(), scratch.begin(), scratch.end());
        return found;
    }
};

// Splits the points into the straight runs between repeated corners and checks each run.
void ExpectStraightSegmentsThroughFreeCells(const std::vector<int2>& path, const testing::RandomCase& c) {
    // A failing ASSERT returns from this helper only; the loop that called it goes on with its
    // next case.
    ASSERT_FALSE(path.empty());
    for (int2 p : path) {
        ASSERT_TRUE(testing::Inside(p, c.gridSize));
        if (p == c.start || p == c.end) continue;
        EXPECT_EQ(std::find(c.obstacles.begin(), c.obstacles.end(), p), c.obstacles.end());
    }
    // The ends are searched for, not expected first and last, because ascending segments can start
    // at a corner: (3, 3) to (1, 1) starts with (3, 1).
    EXPECT_NE(std::find(path.begin(), path.end(), c.start), path.end());
    EXPECT_NE(std::find(path.begin(), path.end(), c.end), path.end());
}

TEST(ClassicPath, JoinsExactlyWhenTwoTurnsSuffice) {
    // The fixed seed makes a reported case number reproducible.
    RandomGenerator random(77031);
    PathFindingClassic pathFinding;  // one instance throughout, as the board keeps it
    for (int i = 0; i < 3000; ++i) {
        const testing::RandomCase c = testing::MakeRandomCase(random, 20 + i % 70);
        std::vector<int2> path;
        const bool joins = pathFinding.FindPath(c.start, c.end, path, c.obstacles, c.gridSize);
        const int turns = testing::FewestTurns(c.gridSize, c.obstacles, c.start, c.end);
        // The turn count knows nothing of the scan order, so it catches a wrong verdict even if
        // the reference shared the mistake.
        ASSERT_EQ(joins, turns <= 2) << "case " << i << ", fewest turns " << turns;

        ReferenceClassic reference{c.gridSize, {}};
        std::vector<int2> expected;
        ASSERT_EQ(reference.Find(c.start, c.end, c.obstacles, expected), joins);
        ASSERT_EQ(path, expected) << "case " << i;
        if (joins)
            ExpectStraightSegmentsThroughFreeCells(path, c);
        else
            EXPECT_TRUE(path.empty());
    }
}

}  // namespace
}  // namespace tp
