// The dimming cover lies over everything of the board: a set's path and the stars flying from it, still on
// screen when a panel opens over the board, are drawn under the cover, never bright above it. And during the
// first level's guided matches the rule caption lies above the prop buttons' count badges.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "board/GameTile.h"
#include "platform/render/DrawList.h"
#include "screens/GameTutorial.h"

namespace tp::testing {
namespace {
using namespace popup;

// Where in the drawing order the first item of `what` and the cover's image lie.
size_t PlaceOf(const std::vector<DrawItem>& items, const std::function<bool(const DrawItem&)>& what) {
    for (size_t i = 0; i < items.size(); ++i)
        if (what(items[i])) return i;
    return items.size();
}

TEST(CoverOverEffects, APathAndItsStarsStillShownWhenAPanelOpensLieUnderItsCover) {
    GameFixture f;
    f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(4, 4));
    f.Enter(GameMode::Classic, kPlayLevel);
    f.SetFace(1, 1, 1);
    f.SetFace(2, 1, 1);
    f.TapCell(1, 1);
    f.TapCell(2, 1);
    f.Step(0.1f);                           // the path shows, the stars take off
    f.board().OpenPopUp(PopUpType::pause);  // as a time-up or a bomb opens its panel at any moment
    f.Step(0.1f);
    ASSERT_TRUE(CoverShown(f));
    std::vector<DrawItem> items;
    BuildDrawList(f.engine(), items);
    const size_t cover = PlaceOf(items, [&](const DrawItem& d) {
        return d.component->gameObject() == Ui(f).blackConver->gameObject();
    });
    const size_t line = PlaceOf(items, [](const DrawItem& d) { return d.kind == DrawItem::Kind::Line; });
    const size_t star = PlaceOf(items, [](const DrawItem& d) {
        return d.kind == DrawItem::Kind::Sprite && d.component->gameObject()->name == "Star";
    });
    ASSERT_LT(cover, items.size());
    ASSERT_LT(line, items.size()) << "the path is still drawn";
    ASSERT_LT(star, items.size()) << "stars are still flying";
    EXPECT_LT(line, cover);
    EXPECT_LT(star, cover);
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(CoverOverEffects, TheRuleCaptionLiesOverThePropBadges) {
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        GameFixture f;
        f.Enter(mode, 1);
        GameTutorial& tutorial = *f.gd().gameTutorial;
        ASSERT_TRUE(tutorial.IsRuleCaptionShown());
        std::vector<DrawItem> items;
        BuildDrawList(f.engine(), items);
        GameObject* caption = tutorial.ruleCaption;
        const size_t captionAt =
            PlaceOf(items, [&](const DrawItem& d) { return d.component->gameObject() == caption; });
        ASSERT_LT(captionAt, items.size());
        int badges = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            GameObject* o = items[i].component->gameObject();
            if (o->name != "Badge") continue;
            ++badges;
            EXPECT_LT(i, captionAt) << "a badge drawn over the caption";
            EXPECT_TRUE(Inside(WorldRect(o->transform()), WorldRect(caption->transform())))
                << o->parent()->name << "'s badge stands out of the caption";
        }
        EXPECT_EQ(badges, 3);
    }
}

}  // namespace
}  // namespace tp::testing
