// The "How to play" panel of the main menu: opened by its button through the real input path over the
// menu's cover, a page per mode with the rule and its drawn example, and the calm-motion switch, which
// keeps its choice apart from the player record.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "game_data/MotionSetting.h"
#include "game_data/PlayerRecordStore.h"
#include "popups/BlackConver.h"
#include "popups/HowToPlayPanel.h"
#include "screens/GameTexts.h"
#include "screens/MainSceneUI.h"

namespace tp::testing {
namespace {
using namespace popup;

// Looks the menu up by name on each call and dereferences the result unchecked, so it is meant for
// a fixture whose main menu exists.
MainSceneUI& Menu(GameFixture& f) {
    return *f.engine().FindObject("MainMenu")->GetComponent<MainSceneUI>();
}

HowToPlayPanel& Panel(GameFixture& f) {
    return *Menu(f).howToPlayPanel;
}

// A wrong path is reported by name but does not stop the test, since EXPECT_NE carries on and null
// is returned.
GameObject* PanelChild(GameFixture& f, const std::string& path) {
    GameObject* o = Panel(f).gameObject()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
}

// The tap goes through the input path, so this works only while the menu is showing and nothing
// covers the button.
void Open(GameFixture& f) {
    TapObject(f, Menu(f).gameObject()->Find("HowToPlayBtn"));
    f.Step(0.5f);  // past the pop-in
}

// A missing object or one without a Text gives an empty string, so a comparison with a rule's
// wording fails as an expectation and not as a crash.
std::string TextOf(GameObject* o) {
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

TEST(HowToPlay, TheMenuButtonOpensThePanelOnTheLinkPageOverTheCover) {
    GameFixture f;
    // Must come before the first use of Panel(), which dereferences this pointer.
    ASSERT_NE(Menu(f).howToPlayPanel, nullptr);
    EXPECT_FALSE(Shown(&Panel(f)));
    Open(f);
    EXPECT_TRUE(Shown(&Panel(f)));
    EXPECT_TRUE(Shown(Menu(f).blackConver));
    EXPECT_EQ(Panel(f).page, 0);
    EXPECT_TRUE(PanelChild(f, "LinkPage")->activeSelf());
    EXPECT_FALSE(PanelChild(f, "ClassicPage")->activeSelf());
    // The expected wording is looked up by its term, so the rule can be reworded without changing
    // this test.
    EXPECT_EQ(TextOf(PanelChild(f, "LinkPage/Rule")), GameTexts::Term(f.engine(), "RULE_LINK"));

    // The Classic tab turns the page; the close button takes panel and cover away.
    TapObject(f, PanelChild(f, "ClassicTab"));
    EXPECT_EQ(Panel(f).page, 1);
    EXPECT_TRUE(PanelChild(f, "ClassicPage")->activeSelf());
    EXPECT_EQ(TextOf(PanelChild(f, "ClassicPage/Rule")), GameTexts::Term(f.engine(), "RULE_CLASSIC"));
    TapObject(f, PanelChild(f, "CloseBtn"));
    f.Step(0.5f);
    EXPECT_FALSE(Shown(&Panel(f)));
    EXPECT_FALSE(Shown(Menu(f).blackConver));
}

TEST(HowToPlay, TheMenuUnderThePanelTakesNoTap) {
    GameFixture f;
    Open(f);
    GameObject* play = Menu(f).gameObject()->Find("PlayBtn");
    TapObject(f, play);
    // Gives a screen change time to happen; checked straight after the tap, the menu could still
    // be active even if Play had been pressed.
    f.Step(0.5f);
    EXPECT_TRUE(Menu(f).mainScene->activeSelf()) << "the cover keeps the Play button from the tap";
    EXPECT_TRUE(Shown(&Panel(f)));
}

TEST(HowToPlay, TheExampleDrawsItselfInFullMotionAndStandsWholeWhenCalm) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "calm" : "full motion");
        GameFixture f;
        // Chosen before the panel opens, so the example starts in the mode under test. Each pass
        // builds its own fixture.
        MotionSetting::Choose(reduced, nullptr);
        Open(f);
        const HowToPlayPanel::Example& example = Panel(f).examples[0];
        ASSERT_GE(example.joined.size(), 2u);
        ASSERT_FALSE(example.refused.empty());
        ASSERT_NE(example.refusedMark, nullptr);
        // Each extreme starts at the opposite end of the fill range, so the first sample can
        // replace it. If the fill never drops below 1, lowest keeps exactly 1.0, which is what the
        // calm case compares with.
        float lowest = 1, highest = 0;
        // Each frame sets one of the two flags, depending on whether the mark is active. Both end
        // up true only if the mark was seen in both states within the 360 frames.
        bool crossSeen = false, crossHidden = false;
        for (int frame = 0; frame < 6 * 60; ++frame) {
            f.headless().StepFrame(kDt);
            lowest = std::min(lowest, example.joined.back()->fillAmount);
            highest = std::max(highest, example.joined.back()->fillAmount);
            (example.refusedMark->activeSelf() ? crossSeen : crossHidden) = true;
        }
        EXPECT_EQ(Panel(f).IsExampleRunning(), !reduced);
        if (reduced) {
            EXPECT_EQ(lowest, 1.0f) << "both paths whole";
            EXPECT_FALSE(crossHidden);
        } else {
            // The last joined piece must be caught less than half filled at some frame and
            // completely filled at another, which a path that is drawn whole would not show.
            EXPECT_LT(lowest, 0.5f);
            EXPECT_EQ(highest, 1.0f);
            EXPECT_TRUE(crossSeen && crossHidden) << "the cross comes and goes with each drawing";
        }
    }
}

TEST(HowToPlay, TheCalmMotionSwitchStoresItsChoiceApartFromThePlayerRecord) {
    GameFixture f;
    Open(f);
    EXPECT_FALSE(MotionSetting::Reduced());
    EXPECT_FALSE(Panel(f).calmMotionMark->activeSelf());
    TapObject(f, PanelChild(f, "CalmMotionBtn"));
    EXPECT_TRUE(MotionSetting::Reduced());
    EXPECT_TRUE(Panel(f).calmMotionMark->activeSelf());
    // The choice is stored as a float, 1 for calm and 0 for full motion, under a key of its own.
    EXPECT_EQ(f.headless().preferences().GetFloat(MotionSetting::kKey), 1.0f);
    EXPECT_FALSE(f.headless().preferences().HasKey(PlayerRecordStore::kPreferencesKey)) << "no record save";
    // The switch acts on the open panel: the example stops here and runs again after the second
    // tap, without the panel being reopened.
    EXPECT_FALSE(Panel(f).IsExampleRunning());
    f.Step(1.1f);  // the button's cool-down, if any, and a human pause
    TapObject(f, PanelChild(f, "CalmMotionBtn"));
    EXPECT_FALSE(MotionSetting::Reduced());
    EXPECT_EQ(f.headless().preferences().GetFloat(MotionSetting::kKey), 0.0f);
    EXPECT_TRUE(Panel(f).IsExampleRunning());
    // The setting is reached through static calls and not through the fixture, so it is put back
    // by hand to keep this test's choice from carrying over into later tests in the same process.
    MotionSetting::Reset();
}

}  // namespace
}  // namespace tp::testing
