// Random ranges keep their documented bounds; rounding sends halves to the even neighbour.
#include <gtest/gtest.h>

#include "platform/Math.h"
#include "platform/Random.h"

namespace tp {
namespace {

// Draws many numbers to check the ends of both kinds of range, empty ranges and repeatability from
// a seed, then checks RoundToInt at exact halves and close beside them. The static Random calls
// share a state that Seed resets, while a RandomGenerator is seeded on its own.
TEST(Random, IntegerRangeExcludesItsUpperBound) {
    Random::Seed(7);
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 5000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        // Bounds alone would pass if 3 or 6 were never drawn, so both ends must turn up.
        sawLo |= v == 3;
        sawTop |= v == 6;
    }
    EXPECT_TRUE(sawLo && sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);  // empty range gives its lower bound
    // A reversed range counts as empty too and gives its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    RandomGenerator g(1);
    for (int i = 0; i < 5000; ++i) {
        float v = g.Range(0.0f, 0.3f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 0.3f);
    }
    EXPECT_EQ(g.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, OneSeedReproducesTheRun) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[i]);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // Halves such as 2.5 are exact in a float, so these are true ties; 2.4999 and 2.5001 show that
    // only ties look for the even side.
    struct Case {
        float in;
        int out;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2}, {100.8f, 101},
                 {73.5f, 74}, {108.5f, 108}, {2.4999f, 2}, {2.5001f, 3}, {-0.4f, 0}};
    for (auto c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(Rounding, SinglePrecisionProductOfTheEarlyLevelBonus) {
    // (100 - 5) / 100 * 30 in single precision lies just below 28.5.
    float f = (100 - 5) / 100.0f * 30.0f;
    // 28 is also the even neighbour of an exact 28.5, so a last-bit difference in the product does
    // not change the result.
    EXPECT_EQ(RoundToInt(f), 28);
    EXPECT_EQ(RoundToInt(0.95f * 30.0f), 28);
}

}  // namespace
}  // namespace tp
