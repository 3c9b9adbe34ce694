/*
 * Compares each easing curve in a table with reference values at five times, and checks its end
 * points and its lookup by name. Three of the four tests walk the same table, so a curve added to
 * Ease is covered by them only once it has a row there. The remaining test fixes which spellings
 * of a name are accepted.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/tween/Ease.h"

namespace tp {
namespace {

// One row of the reference table. For example, InQuad squares the time, so 0.3 gives 0.09, and
// OutQuad mirrors it, 1 - 0.7 * 0.7 = 0.51. The values are not limited to 0 to 1: the back and
// elastic curves overshoot, with InBack about -0.08 at 0.3 and OutBack about 1.09 at 0.5.
struct EaseSamples {
    Ease ease;
    std::array<float, 5> values;  // at t = 0.1, 0.3, 0.5, 0.7, 0.9
};

// Reference values worked out separately in double precision from the standard formulas.
const EaseSamples kSamples[] = {
    {Ease::Linear, {0.1000000f, 0.3000000f, 0.5000000f, 0.7000000f, 0.9000000f}},
    {Ease::InSine, {0.0123117f, 0.1089935f, 0.2928932f, 0.5460095f, 0.8435655f}},
    {Ease::OutSine, {0.1564345f, 0.4539905f, 0.7071068f, 0.8910065f, 0.9876883f}},
    {Ease::InOutSine, {0.0244717f, 0.2061074f, 0.5000000f, 0.7938926f, 0.9755283f}},
    {Ease::InQuad, {0.0100000f, 0.0900000f, 0.2500000f, 0.4900000f, 0.8100000f}},
    {Ease::OutQuad, {0.1900000f, 0.5100000f, 0.7500000f, 0.9100000f, 0.9900000f}},
    {Ease::InOutQuad, {0.0200000f, 0.1800000f, 0.5000000f, 0.8200000f, 0.9800000f}},
    {Ease::InCubic, {0.0010000f, 0.0270000f, 0.1250000f, 0.3430000f, 0.7290000f}},
    {Ease::OutCubic, {0.2710000f, 0.6570000f, 0.8750000f, 0.9730000f, 0.9990000f}},
    {Ease::InOutCubic, {0.0040000f, 0.1080000f, 0.5000000f, 0.8920000f, 0.9960000f}},
    {Ease::InQuart, {0.0001000f, 0.0081000f, 0.0625000f, 0.2401000f, 0.6561000f}},
    {Ease::OutQuart, {0.3439000f, 0.7599000f, 0.9375000f, 0.9919000f, 0.9999000f}},
    {Ease::InOutQuart, {0.0008000f, 0.0648000f, 0.5000000f, 0.9352000f, 0.9992000f}},
    {Ease::InQuint, {0.0000100f, 0.0024300f, 0.0312500f, 0.1680700f, 0.5904900f}},
    {Ease::OutQuint, {0.4095100f, 0.8319300f, 0.9687500f, 0.9975700f, 0.9999900f}},
    {Ease::InOutQuint, {0.0001600f, 0.0388800f, 0.5000000f, 0.9611200f, 0.9998400f}},
    {Ease::InExpo, {0.0019531f, 0.0078125f, 0.0312500f, 0.1250000f, 0.5000000f}},
    {Ease::OutExpo, {0.5000000f, 0.8750000f, 0.9687500f, 0.9921875f, 0.9980469f}},
    {Ease::InOutExpo, {0.0019531f, 0.0312500f, 0.5000000f, 0.9687500f, 0.9980469f}},
    {Ease::InCirc, {0.0050126f, 0.0460608f, 0.1339746f, 0.2858572f, 0.5641101f}},
    {Ease::OutCirc, {0.4358899f, 0.7141428f, 0.8660254f, 0.9539392f, 0.9949874f}},
    {Ease::InOutCirc, {0.0101021f, 0.1000000f, 0.5000000f, 0.9000000f, 0.9898979f}},
    {Ease::InBack, {-0.0143142f, -0.0801995f, -0.0876975f, 0.0928677f, 0.5911720f}},
    {Ease::OutBack, {0.4088280f, 0.9071323f, 1.0876975f, 1.0801995f, 1.0143142f}},
    {Ease::InOutBack, {-0.0375186f, -0.0788335f, 0.5000000f, 1.0788335f, 1.0375186f}},
    {Ease::InElastic, {0.0019531f, -0.0039062f, -0.0156250f, 0.1250000f, -0.2500000f}},
    {Ease::OutElastic, {1.2500000f, 0.8750000f, 1.0156250f, 1.0039062f, 0.9980469f}},
    {Ease::InOutElastic, {0.0003392f, 0.0239389f, 0.5000000f, 0.9760611f, 0.9996608f}},
    {Ease::InBounce, {0.0118750f, 0.0693750f, 0.2343750f, 0.3193750f, 0.9243750f}},
    {Ease::OutBounce, {0.0756250f, 0.6806250f, 0.7656250f, 0.9306250f, 0.9881250f}},
    {Ease::InOutBounce, {0.0300000f, 0.0450000f, 0.5000000f, 0.9550000f, 0.9700000f}},
};

// Must stay in step with the values in each row, as index i here is the time for values[i].
constexpr std::array<float, 5> kTimes = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};

TEST(Ease, EveryCurveMatchesItsFormulaAtSamplePoints) {
    for (const EaseSamples& sample : kSamples) {
        SCOPED_TRACE(std::string(EaseName(sample.ease)));
        for (size_t i = 0; i < kTimes.size(); ++i) {
            // The tolerance leaves room for single precision: the power, sine and root steps of a
            // float calculation drift a little from the reference values, which are themselves
            // rounded to seven decimals.
            EXPECT_NEAR(EaseValue(sample.ease, kTimes[i]), sample.values[i], 2e-5f) << "t = " << kTimes[i];
        }
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutsideTheRange) {
    for (const EaseSamples& sample : kSamples) {
        SCOPED_TRACE(std::string(EaseName(sample.ease)));
        // The ends need to be hit even where the formula misses them. The usual InExpo formula, 2
        // to the power 10 * (t - 1), gives about 0.001 at 0, which this comparison would not
        // accept.
        EXPECT_FLOAT_EQ(EaseValue(sample.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EaseValue(sample.ease, 1.0f), 1.0f);
        // Times outside the range must be clamped before the formula is applied. Unclamped, InQuad
        // would give 0.25 at -0.5 and 2.25 at 1.5.
        EXPECT_FLOAT_EQ(EaseValue(sample.ease, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(EaseValue(sample.ease, 1.5f), 1.0f);
    }
}

TEST(Ease, CurvesAreFoundByName) {
    struct Case {
        const char* name;
        std::optional<Ease> ease;
    };
    // Letter case is ignored but the rest must match exactly. A name without its direction, with
    // an extra letter or with a space inside gives no curve, rather than a nearest match or a
    // default.
    const Case cases[] = {
        {"linear", Ease::Linear},           {"outQuad", Ease::OutQuad}, {"inOutQuart", Ease::InOutQuart},
        {"inBack", Ease::InBack},           {"outBack", Ease::OutBack}, {"OutQuad", Ease::OutQuad},
        {"INOUTBOUNCE", Ease::InOutBounce}, {"", std::nullopt},         {"quad", std::nullopt},
        {"outQuadd", std::nullopt},         {"out Quad", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EaseFromName(c.name), c.ease) << '"' << c.name << '"';
    }
}

TEST(Ease, EveryCurveNameLeadsBackToItsCurve) {
    for (const EaseSamples& sample : kSamples) {
        // This also shows that no two rows share a name, since the lookup could lead back to only
        // one of them.
        EXPECT_EQ(EaseFromName(EaseName(sample.ease)), sample.ease) << EaseName(sample.ease);
    }
}

}  // namespace
}  // namespace tp
