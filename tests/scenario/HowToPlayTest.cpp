// The "How to play" panel of the main menu: opened by its button through the real input path over the
// menu's cover, a page per mode with the rule and its drawn example, and the calm-motion switch, which
// keeps its choice apart from the player record.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "game_data/MotionSetting.h"
#include "game_data/PlayerRecordStore.h"
#include "popups/BlackConver.h"
#include "popups/HowToPlayPanel.h"
#include "scenes/Scenes.h"
#include "screens/GameTexts.h"
#include "screens/MainSceneUI.h"
#include "testing/Headless.h"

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

// ---------------------------------------------------------------- the examples

// One example board as built: where the set's star tiles, the other tiles and the drawn segments lie, in the
// board's own units.
struct ExampleBoard {
    std::vector<Vec3> stars, tiles;
    struct Segment {
        Vec3 centre;
        Vec2 size;
        bool refused;
        bool Covers(Vec3 p) const {
            return std::abs(p.x - centre.x) <= size.x / 2 + 1 && std::abs(p.y - centre.y) <= size.y / 2 + 1;
        }
    };
    std::vector<Segment> segments;

    explicit ExampleBoard(GameObject* board) {
        for (const auto& child : board->children()) {
            const Transform& t = child->transform();
            if (child->name == "StarTile") stars.push_back(t.localPosition);
            if (child->name == "Tile") tiles.push_back(t.localPosition);
            if (child->name == "Path" || child->name == "RefusedPath")
                segments.push_back({t.localPosition, t.size, child->name == "RefusedPath"});
        }
    }
    // The stars a drawn segment reaches (of the joined paths only, or of all).
    int StarsReached(bool joinedOnly) const {
        int n = 0;
        for (Vec3 star : stars)
            n += std::any_of(segments.begin(), segments.end(),
                             [&](const Segment& s) { return (!joinedOnly || !s.refused) && s.Covers(star); });
        return n;
    }
    bool CrossesATile() const {
        for (Vec3 tile : tiles)
            for (const Segment& s : segments)
                if (s.Covers(tile)) return true;
        return false;
    }
};

// Link removes three tiles at once: its examples show sets of three, the joined one with paths reaching all
// three and the refused one with the third out of reach; Classic's show pairs. No path runs over a tile.
TEST(HowToPlay, EachPagesExamplesShowTheSetOfItsMode) {
    GameFixture f;
    Open(f);
    struct PageCase {
        const char* page;
        int setSize;
    } pages[] = {{"LinkPage", 3}, {"ClassicPage", 2}};
    for (const PageCase& c : pages) {
        SCOPED_TRACE(c.page);
        const ExampleBoard joined(PanelChild(f, std::string(c.page) + "/Joined"));
        const ExampleBoard refused(PanelChild(f, std::string(c.page) + "/Refused"));
        EXPECT_EQ(int(joined.stars.size()), c.setSize);
        EXPECT_EQ(int(refused.stars.size()), c.setSize);
        EXPECT_EQ(joined.StarsReached(true), c.setSize) << "every tile of the set is joined";
        EXPECT_LT(refused.StarsReached(true), c.setSize) << "the refused set is not all joined";
        EXPECT_TRUE(std::any_of(refused.segments.begin(), refused.segments.end(),
                                [](const auto& s) { return s.refused; }));
        EXPECT_FALSE(joined.CrossesATile());
        EXPECT_FALSE(refused.CrossesATile());
    }
}

// ---------------------------------------------------------------- the tabs

// The tabs carry the menu's own names of the two modes, in the player's language, as the menu writes them.
TEST(HowToPlay, TheTabsAreTheMenusModeNamesInEveryLanguage) {
    for (const auto& [language, table] : GameTexts::BuiltInTables()) {
        SCOPED_TRACE(language);
        Headless h;
        GameTexts::Install(*h.services().localization, language);
        RegisterScenes(h.engine());
        h.LoadScene("Game");
        h.StepFrame();
        GameObject* menu = h.engine().FindObject("MainMenu");
        ASSERT_NE(menu, nullptr);
        GameObject* panel = menu->GetComponent<MainSceneUI>()->howToPlayPanel->gameObject();
        EXPECT_EQ(TextOf(panel->Find("LinkTab/Label")), TextOf(menu->Find("PlayBtn/Label")));
        EXPECT_EQ(TextOf(panel->Find("ClassicTab/Label")), TextOf(menu->Find("ClassicBtn/Label")));
        EXPECT_EQ(TextOf(panel->Find("ClassicTab/Label")),
                  GameTexts::ToUpper(GameTexts::Term(h.engine(), "CLASSIC")));
    }
}

// The tab of the page shown looks selected (its own colour and an underline), the other does not.
TEST(HowToPlay, TheSelectedTabShowsWhichPageIsOpen) {
    GameFixture f;
    Open(f);
    auto selected = [&](const char* tab) { return Shown(PanelChild(f, std::string(tab) + "/Selected")); };
    EXPECT_TRUE(selected("LinkTab"));
    EXPECT_FALSE(selected("ClassicTab"));
    TapObject(f, PanelChild(f, "ClassicTab"));
    EXPECT_FALSE(selected("LinkTab"));
    EXPECT_TRUE(selected("ClassicTab"));
    // Opened again, it starts on the page it was left on, with that tab marked.
    TapObject(f, PanelChild(f, "CloseBtn"));
    f.Step(0.5f);
    Open(f);
    EXPECT_EQ(Panel(f).page, 1);
    EXPECT_TRUE(selected("ClassicTab"));
    EXPECT_FALSE(selected("LinkTab"));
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
