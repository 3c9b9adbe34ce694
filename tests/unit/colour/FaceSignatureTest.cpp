/*
 * Draws small synthetic faces, turns each into a signature for one kind of vision on a cream
 * plate, and checks the measures that compare signatures: outline, colours, rim against plate, and
 * overall look. Shape supplies the pictures, so each test can vary just the outline, the fill or
 * the rim. The limits are loose bounds rather than exact values, except where two outlines are
 * identical or a picture is empty.
 */
#include <gtest/gtest.h>

#include "FaceSignature.h"

namespace tp::colour {
namespace {

// A 40 x 40 face: a filled disc (or square) of one colour, optionally with a rim of another colour.
FacePixels Shape(bool disc, Rgb fill, Rgb rim = {-1, 0, 0}) {
    // Starts all zero, so pixels outside the shape stay fully transparent.
    FacePixels face{40, 40, std::vector<uint8_t>(40 * 40 * 4, 0)};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The centre lies between pixels 19 and 20, which keeps the disc symmetric on an
            // even-sized grid.
            const float dx = x - 19.5f, dy = y - 19.5f;
            // The disc has radius 16 and the square a side of 28, so their areas are close (about
            // 804 and 784 pixels) and the overlap test turns on form, not size.
            const bool inside = disc ? dx * dx + dy * dy <= 16 * 16 : (x >= 6 && x < 34 && y >= 6 && y < 34);
            if (!inside) continue;
            // The rim is three pixels wide: radius 13 to 16 on the disc, columns and rows 6 to 8
            // and 31 to 33 on the square.
            const bool onRim = disc ? dx * dx + dy * dy > 13 * 13 : (x < 9 || x >= 31 || y < 9 || y >= 31);
            // A negative red, the default, means no rim.
            const Rgb c = (rim.r >= 0 && onRim) ? rim : fill;
            uint8_t* p = &face.rgba[(y * 40 + x) * 4];
            // The cast cuts off the fraction: 0.85 * 255 = 216.75 is stored as 216.
            p[0] = uint8_t(c.r * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.b * 255), p[3] = 255;
        }
    return face;
}

const Rgb kRed{0.85f, 0.20f, 0.15f}, kGreen{0.40f, 0.60f, 0.10f};
const Plate kCream{{0.99f, 0.95f, 0.86f}, {0.99f, 0.95f, 0.86f}};

TEST(FaceSignature, SameOutlineOverlapsWholly_OtherOutlinesLess) {
    const auto disc = Signature(Shape(true, kRed), Vision::Normal, kCream);
    const auto otherDisc = Signature(Shape(true, kGreen), Vision::Normal, kCream);
    const auto square = Signature(Shape(false, kRed), Vision::Normal, kCream);
    EXPECT_FLOAT_EQ(SilhouetteOverlap(disc, otherDisc), 1.0f);
    EXPECT_LT(SilhouetteOverlap(disc, square), 0.85f);
    EXPECT_GT(SilhouetteOverlap(disc, square), 0.5f);
}

TEST(FaceSignature, RedAndGreenDiscsDifferForNormalVisionOnly) {
    const FacePixels red = Shape(true, kRed), green = Shape(true, kGreen);
    EXPECT_GT(
        ColourDifference(Signature(red, Vision::Normal, kCream), Signature(green, Vision::Normal, kCream)),
        30.0f);
    EXPECT_LT(ColourDifference(Signature(red, Vision::Deuteranopia, kCream),
                               Signature(green, Vision::Deuteranopia, kCream)),
              12.0f);
    EXPECT_NEAR(
        ColourDifference(Signature(red, Vision::Normal, kCream), Signature(red, Vision::Normal, kCream)),
        0.0f, 1e-3f);
}

TEST(FaceSignature, TwoColourSummaryIgnoresWhichColourIsInside) {
    // A red disc with a green rim and a green disc with a red rim share both colours, in other shares.
    const auto a = Signature(Shape(true, kRed, kGreen), Vision::Normal, kCream);
    // The inner disc covers about 169/256, two thirds of the area, so the first face is mostly red
    // and this one mostly green.
    const auto b = Signature(Shape(true, kGreen, kRed), Vision::Normal, kCream);
    const auto plainRed = Signature(Shape(true, kRed), Vision::Normal, kCream);
    EXPECT_LT(ColourDifference(a, b), ColourDifference(a, plainRed));
}

TEST(FaceSignature, CreamRimFadesIntoTheCreamPlate) {
    const auto creamRim = Signature(Shape(true, kRed, {0.98f, 0.94f, 0.84f}), Vision::Normal, kCream);
    // The fill is the plate's own cream here, so a large difference can come only from the rim.
    const auto redRim = Signature(Shape(true, kCream.top, kRed), Vision::Normal, kCream);
    EXPECT_LT(RimDifference(creamRim), 3.0f);
    EXPECT_GT(RimDifference(redRim), 30.0f);
}

TEST(FaceSignature, LookCountsInnerFeaturesThatOutlineAndColoursMiss) {
    // Two red discs, one with a green rim: the same outline; the summaries differ a little, the looks more.
    const auto plain = Signature(Shape(true, kRed), Vision::Normal, kCream);
    const auto ringed = Signature(Shape(true, kRed, kGreen), Vision::Normal, kCream);
    EXPECT_FLOAT_EQ(SilhouetteOverlap(plain, ringed), 1.0f);
    EXPECT_NEAR(AppearanceDifference(plain, plain), 0.0f, 1e-4f);
    EXPECT_GT(AppearanceDifference(plain, ringed), 10.0f);
    // A red and a green disc look alike to a deuteranope, and apart to everyone else.
    const FacePixels red = Shape(true, kRed), green = Shape(true, kGreen);
    EXPECT_GT(AppearanceDifference(Signature(red, Vision::Normal, kCream),
                                   Signature(green, Vision::Normal, kCream)),
              30.0f);
    EXPECT_LT(AppearanceDifference(Signature(red, Vision::Deuteranopia, kCream),
                                   Signature(green, Vision::Deuteranopia, kCream)),
              12.0f);
}

TEST(FaceSignature, EmptyPictureHasNoRimAndNoColour) {
    const FacePixels empty{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0)};
    const auto signature = Signature(empty, Vision::Normal, kCream);
    // Exactly zero: with no visible pixel, an average divided by a zero count would be NaN and
    // fail this comparison.
    EXPECT_EQ(RimDifference(signature), 0.0f);
    EXPECT_EQ(signature.weight[0] + signature.weight[1], 0.0f);
}

}  // namespace
}  // namespace tp::colour
