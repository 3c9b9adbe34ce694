/*
 * Checks the colour maths against known numbers and expected relations. Colour difference and
 * contrast run through tables of pairs in both orders, since neither may depend on which colour
 * comes first. Conversion to Lab is pinned at white, black and pure red. The vision test builds on
 * both, passing simulated colours through ToLab and DeltaE2000, so when several tests fail
 * together the conversion and difference tests are the ones to look at first.
 */
#include <gtest/gtest.h>

#include "ColourScience.h"

namespace tp::colour {
namespace {

struct DeltaCase {
    const char* name;
    Lab first, second;
    float expected;
};

// Reference pairs published with the CIEDE2000 formulation (Sharma, Wu and Dalal, 2005).
const DeltaCase kSharmaPairs[] = {
    {"blue, chroma change", {50.0f, 2.6772f, -79.7751f}, {50.0f, 0.0f, -82.7485f}, 2.0425f},
    {"blue, larger step", {50.0f, 3.1571f, -77.2803f}, {50.0f, 0.0f, -82.7485f}, 2.8615f},
    {"neutral to greenish", {50.0f, 0.0f, 0.0f}, {50.0f, -1.0f, 2.0f}, 2.3669f},
    {"large difference", {50.0f, 2.5f, 0.0f}, {73.0f, 25.0f, -18.0f}, 27.1492f},
    {"hue wrap near 0 degrees", {50.0f, 2.49f, -0.001f}, {50.0f, -2.49f, 0.0011f}, 7.2195f},
    {"dark pair", {2.0776f, 0.0795f, -1.135f}, {0.9033f, -0.0636f, -0.5514f}, 0.9082f},
};

TEST(ColourScience, DeltaE2000MatchesThePublishedPairs) {
    for (const DeltaCase& c : kSharmaPairs) {
        EXPECT_NEAR(DeltaE2000(c.first, c.second), c.expected, 1e-3f) << c.name;
        EXPECT_NEAR(DeltaE2000(c.second, c.first), c.expected, 1e-3f) << c.name << ", reversed";
    }
}

TEST(ColourScience, LabOfWhiteBlackAndSrgbRed) {
    const Lab white = ToLab({1, 1, 1}), black = ToLab({0, 0, 0}), red = ToLab({1, 0, 0});
    EXPECT_NEAR(white.L, 100.0f, 0.01f);
    EXPECT_NEAR(white.a, 0.0f, 0.01f);
    EXPECT_NEAR(white.b, 0.0f, 0.01f);
    EXPECT_NEAR(black.L, 0.0f, 0.01f);
    EXPECT_NEAR(red.L, 53.24f, 0.05f);
    EXPECT_NEAR(red.a, 80.09f, 0.1f);
    EXPECT_NEAR(red.b, 67.20f, 0.1f);
}

TEST(ColourScience, SimulationKeepsGreysAndMergesTheConfusedColours) {
    for (Vision vision : kAllVisions) {
        // A grey has no hue to confuse, so each kind of vision must return it nearly unchanged.
        const Rgb grey = Simulate(vision, {0.5f, 0.5f, 0.5f});
        EXPECT_NEAR(grey.r, 0.5f, 0.01f) << VisionName(vision);
        EXPECT_NEAR(grey.g, 0.5f, 0.01f) << VisionName(vision);
        EXPECT_NEAR(grey.b, 0.5f, 0.01f) << VisionName(vision);
    }
    // Red against green is far apart for normal vision and close for both red-green deficiencies;
    // blue against green is what a blue-yellow deficiency merges, while red-green stays apart there.
    const Rgb red{0.80f, 0.25f, 0.20f}, green{0.45f, 0.55f, 0.15f}, blue{0.25f, 0.55f, 0.75f},
        teal{0.2f, 0.6f, 0.5f};
    // How far apart two colours look to one kind of vision: both are simulated first, then
    // compared in Lab.
    auto seen = [](Vision v, Rgb p, Rgb q) {
        return DeltaE2000(ToLab(Simulate(v, p)), ToLab(Simulate(v, q)));
    };
    EXPECT_GT(seen(Vision::Normal, red, green), 30.0f);
    EXPECT_LT(seen(Vision::Deuteranopia, red, green), 12.0f);
    // A bound relative to normal vision: the pair has to lose more than half its distance,
    // whatever the exact figure.
    EXPECT_LT(seen(Vision::Protanopia, red, green), seen(Vision::Normal, red, green) / 2);
    EXPECT_GT(seen(Vision::Tritanopia, red, green), 25.0f);
    EXPECT_LT(seen(Vision::Tritanopia, blue, teal), seen(Vision::Normal, blue, teal) / 2);
}

struct ContrastCase {
    const char* name;
    Rgb first, second;
    float expected;
};

TEST(ColourScience, ContrastRatioOfKnownPairs) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance. Black on white gives
    // 1.05 / 0.05 = 21; blue has luminance 0.0722, so 1.05 / 0.1222 = 8.59.
    const ContrastCase cases[] = {
        {"black on white", {0, 0, 0}, {1, 1, 1}, 21.0f},
        {"same colour", {0.3f, 0.6f, 0.2f}, {0.3f, 0.6f, 0.2f}, 1.0f},
        {"#777777 on white", {0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f}, {1, 1, 1}, 4.48f},
        {"#0000FF on white", {0, 0, 1}, {1, 1, 1}, 8.59f},
    };
    for (const ContrastCase& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.first, c.second), c.expected, 0.01f) << c.name;
        EXPECT_NEAR(ContrastRatio(c.second, c.first), c.expected, 0.01f) << c.name << ", reversed";
    }
}

TEST(ColourScience, OverMixesByOpacity) {
    // A quarter of the red over three quarters of the blue: 0.25 * 1 + 0.75 * 0 for red, 0.25 * 0
    // + 0.75 * 1 for blue.
    const Rgb mixed = Over({1, 0, 0}, 0.25f, {0, 0, 1});
    EXPECT_FLOAT_EQ(mixed.r, 0.25f);
    EXPECT_FLOAT_EQ(mixed.b, 0.75f);
    EXPECT_FLOAT_EQ(Over({1, 1, 1}, 2.0f, {0, 0, 0}).g, 1.0f);  // opacity above 1 counts as 1
}

}  // namespace
}  // namespace tp::colour
