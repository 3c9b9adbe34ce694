// The focus ring stands out from whatever lies under it and is drawn above everything, panels and covers
// included.
#include <gtest/gtest.h>

#include <algorithm>

#include "ColourScience.h"
#include "PopupSupport.h"
#include "platform/render/DrawList.h"
#include "platform/render/PressButton.h"
#include "screens/FocusRing.h"
#include "screens/KeyFocus.h"

namespace tp::testing {
namespace {
using namespace popup;

colour::Rgb Of(Color c) {
    return {c.r, c.g, c.b};
}

TEST(FocusRing, EveryColourIsFarFromOneOfItsBands) {
    const float apart = colour::ContrastRatio(Of(FocusRing::kLight), Of(FocusRing::kDark));
    EXPECT_GT(apart, 18.0f);
    // Every background, sampled in steps of 1/16 a channel: one band is at least 4.3 : 1 from it, past the
    // 3 : 1 a focus indicator needs.
    float worst = 21;
    constexpr int kSteps = 16;
    for (int r = 0; r <= kSteps; ++r)
        for (int g = 0; g <= kSteps; ++g)
            for (int b = 0; b <= kSteps; ++b) {
                const colour::Rgb under{r / float(kSteps), g / float(kSteps), b / float(kSteps)};
                worst = std::min(worst, std::max(colour::ContrastRatio(Of(FocusRing::kLight), under),
                                                 colour::ContrastRatio(Of(FocusRing::kDark), under)));
            }
    EXPECT_GE(worst, 4.3f);
}

TEST(FocusRing, IsDrawnAboveThePausePanelAndItsCover) {
    GameFixture f;
    f.Enter(GameMode::Link, kPlayLevel);
    TapObject(f, Ui(f).pauseBtn->gameObject());
    f.Step(kPopIn);
    KeyFocus focus(f.engine());
    focus.Move(KeyFocus::Direction::Down);
    ASSERT_NE(focus.Current(), nullptr);
    FocusRing ring(f.engine());
    ring.Follow(focus.Current());
    ASSERT_TRUE(ring.shown());
    std::vector<DrawItem> items;
    BuildDrawList(f.engine(), items);
    const size_t bands = 12;
    ASSERT_GE(items.size(), bands);
    for (size_t i = items.size() - bands; i < items.size(); ++i)
        EXPECT_EQ(items[i].component->gameObject()->parent(), ring.object())
            << "item " << i << " is drawn last";
    EXPECT_TRUE(WouldTapReach(f.engine(), *focus.Current()->button))
        << "the ring takes no tap from its button";
}

}  // namespace
}  // namespace tp::testing
