// The popup base, the dimming cover and the small button effects, on objects of a headless game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "testing/RecordingServices.h"
#include "popups/BlackConver.h"
#include "popups/PopUp.h"
#include "popups/UiEffects.h"
#include "support/GameFixture.h"

namespace tp::testing {
namespace {

// Puts pop-up, cover, button and safe-area components on objects of a headless engine and checks
// what they do to scale, colour, size, enabled and active state as time passes. Build makes the
// objects and wakes their components, the test triggers something such as Close, Open or Click,
// and Step then moves simulated time forward. Many checks come in pairs on either side of an
// effect's end, so the step lengths are tied to the durations of the components and must change
// with them. Parameterised suites run the same steps over tables of named cases.
constexpr float kDt = 1.0f / 60.0f;

// A concrete panel that gives the tests access to isQuit. TryQuit sets the flag and has no way to
// clear it, so a later call can succeed again only if the panel itself resets the flag.
class TestPanel : public PopUp {
public:
    bool quit() const { return isQuit; }
    // What a leave-the-level button does: once per opening.
    bool TryQuit() {
        if (isQuit) return false;
        isQuit = true;
        return true;
    }
};

class PopupEffects : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture object for each test, so the engine, the player data and
    // the records start afresh each time.
    GameFixture f;
    Engine& e() { return f.engine(); }
    void Step(float s) { f.Step(s); }
    // A new object under a fresh root; its components wake when `build` returns.
    template <class Fn>
    GameObject* Build(const std::string& name, Fn&& build, bool active = true) {
        // Components added between BeginBuild and EndBuild do not wake until the end, which lets
        // the callback set fields such as coolDownTime or coverColor after AddComponent and still
        // have them in place on waking.
        e().BeginBuild();
        GameObject* o = e().CreateObject(name);
        // Switched off before the components are added, so the first showing is the test's own
        // SetActive(true).
        if (!active) o->SetActive(false);
        build(o);
        e().EndBuild();
        return o;
    }
};

// ---------------------------------------------------------------- PopUp

TEST_F(PopupEffects, APanelGrowsInAndItsCloseActionsRunOnceAfterItHasGoneEvenUnderDoubleTaps) {
    TestPanel* panel = nullptr;
    GameObject* o = Build(
        "Panel", [&](GameObject* g) { panel = g->AddComponent<TestPanel>(); }, false);
    std::vector<std::string> ran;
    // Reads the active state at the moment the action runs, so the recorded word proves that the
    // panel was already hidden by then.
    panel->closeAct.push_back([&] { ran.push_back(o->activeSelf() ? "first while active" : "first"); });
    panel->closeAct.push_back([&] { ran.push_back("second"); });

    o->SetActive(true);
    // The scale is zero as soon as the panel is activated, with no frame stepped, so it never
    // appears at full size first.
    EXPECT_EQ(o->transform().localScale.x, 0.0f);
    Step(0.2f);
    EXPECT_GT(o->transform().localScale.x, 0.5f);
    Step(0.25f);
    EXPECT_NEAR(o->transform().localScale.x, 1.0f, 1e-4);

    panel->Close();
    Step(0.2f);
    panel->Close();  // a second tap during the pop-out
    EXPECT_TRUE(ran.empty());
    // This ends 0.45 s after the first Close but 0.25 s after the second. The second tap must
    // neither restart the pop-out nor queue the actions again.
    Step(0.25f);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // Extra time in which a duplicate close would show up as a third or fourth entry.
    Step(0.5f);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(panel->closeAct.empty());
}

TEST_F(PopupEffects, ReopeningAPanelClearsItsQuitFlag) {
    TestPanel* panel = nullptr;
    GameObject* o = Build(
        "Panel", [&](GameObject* g) { panel = g->AddComponent<TestPanel>(); }, false);
    o->SetActive(true);
    EXPECT_TRUE(panel->TryQuit());
    EXPECT_FALSE(panel->TryQuit());
    panel->Close();
    // Long enough for the pop-out to finish and hide the panel, so the next SetActive(true) is a
    // real reopening.
    Step(0.5f);
    o->SetActive(true);
    EXPECT_FALSE(panel->quit());
    EXPECT_TRUE(panel->TryQuit());
}

// ---------------------------------------------------------------- BlackConver

struct CoverCase {
    const char* name;
    // The colour the Image holds before the cover component wakes.
    Color layoutImage;
    Color coverColor;
    // What coverColor must hold after waking, and also the colour at the end of the fade-in.
    Color expected;
};

class CoverColour : public PopupEffects, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverColour, FadesInFromClearToItsColour) {
    const CoverCase& c = GetParam();
    BlackConver* cover = nullptr;
    GameObject* o = Build("Cover", [&](GameObject* g) {
        // The image gets its colour before the cover is added, because the cover may take its own
        // colour from it on waking.
        g->AddComponent<Image>()->color = c.layoutImage;
        cover = g->AddComponent<BlackConver>();
        cover->coverColor = c.coverColor;
    });
    Image* image = o->GetComponent<Image>();
    // The colour is settled during the build, before Open is called.
    EXPECT_EQ(cover->coverColor, c.expected);
    cover->Open();
    EXPECT_EQ(image->color, Color::Clear());
    Step(0.2f);
    EXPECT_GT(image->color.a, 0.0f);
    // Strictly between clear and the final alpha at 0.2 s, which shows a gradual fade rather than
    // a jump.
    EXPECT_LT(image->color.a, c.expected.a);
    Step(0.25f);
    EXPECT_EQ(image->color, c.expected);
}

// Opaque black in coverColor stands for "not set" and is replaced by the image's colour. An alpha
// of 1 - 1e-6, about 0.999999, still counts as black, so the comparison needs a tolerance. Black
// with alpha 0.5 is a colour of its own and is kept.
INSTANTIATE_TEST_SUITE_P(
    PopupEffects, CoverColour,
    ::testing::Values(
        CoverCase{"LeftAtBlackTakesTheImageColour",
                  {0.1f, 0.0f, 0.2f, 0.7f},
                  Color::Black(),
                  {0.1f, 0.0f, 0.2f, 0.7f}},
        CoverCase{"NearlyBlackCountsAsBlack",
                  {0.3f, 0.3f, 0.3f, 0.5f},
                  {0, 0, 0, 1 - 1e-6f},
                  {0.3f, 0.3f, 0.3f, 0.5f}},
        CoverCase{"AnyOtherColourIsKept", {0.1f, 0.0f, 0.2f, 0.7f}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST_F(PopupEffects, ClosingTheCoverAtOnceOrByAFadeEndsTransparentWithItsActiveStateAndAction) {
    BlackConver* cover = nullptr;
    GameObject* o = Build("Cover", [&](GameObject* g) {
        g->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
        cover = g->AddComponent<BlackConver>();
    });
    Image* image = o->GetComponent<Image>();
    int actions = 0;

    cover->Open();
    Step(0.1f);
    // The first argument chooses between a fade and an immediate close, the last whether the
    // object is deactivated. Here the fade-in is still running, and colour, active state and
    // action are all settled before Close returns.
    cover->Close(
        false, [&] { ++actions; }, true);
    EXPECT_EQ(image->color, Color::Clear());
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(actions, 1);
    Step(0.5f);  // the killed fade-in does not bring the colour back
    EXPECT_EQ(image->color, Color::Clear());

    // The close above switched the object off, so it has to be shown again before the second
    // round.
    o->SetActive(true);
    cover->Open();
    Step(0.5f);
    cover->Close(
        true, [&] { ++actions; }, false);
    Step(0.2f);
    EXPECT_GT(image->color.a, 0.0f);
    // With a fade the action waits for the end: the count is still 1 halfway through and becomes 2
    // once the cover is clear.
    EXPECT_EQ(actions, 1);
    Step(0.25f);
    EXPECT_EQ(image->color, Color::Clear());
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(actions, 2);
}

// ---------------------------------------------------------------- ButtonCoolDown

TEST_F(PopupEffects, ACoolDownRestartsOnASecondRunAndEnablesEveryButtonOfItsGroup) {
    Button* own = nullptr;
    Button* other = nullptr;
    Button* wasOff = nullptr;
    ButtonCoolDown* cool = nullptr;
    Build("Group", [&](GameObject* g) {
        // Three buttons under one root, with the cool-down on the first. Clicking that one locks
        // the group listed in buttons.
        own = e().CreateObject("Own", g)->AddComponent<Button>();
        other = e().CreateObject("Other", g)->AddComponent<Button>();
        wasOff = e().CreateObject("WasOff", g)->AddComponent<Button>();
        cool = own->gameObject()->AddComponent<ButtonCoolDown>();
        cool->coolDownTime = 1.0f;
        cool->buttons = {other, wasOff};  // its own button is not in its group
    });
    // Disabled by hand before the lock, to show that the unlock enables every listed button
    // instead of restoring earlier states.
    wasOff->SetEnabled(false);

    own->Click();
    EXPECT_FALSE(other->enabled());
    EXPECT_TRUE(own->enabled());
    Step(0.6f);
    // The first click at 0 s would unlock at 1.0 s. This one at 0.6 s moves the unlock to 1.6 s,
    // so the group is still locked at 1.2 s and free at 1.65 s.
    own->Click();  // the earlier unlock is cancelled
    Step(0.6f);
    EXPECT_FALSE(other->enabled());
    EXPECT_FALSE(wasOff->enabled());
    Step(0.45f);
    EXPECT_TRUE(other->enabled());
    EXPECT_TRUE(wasOff->enabled());
}

TEST_F(PopupEffects, AFirstCoolLocksTheGroupEachTimeItsObjectShows) {
    Button* member = nullptr;
    GameObject* o = Build(
        "Panel",
        [&](GameObject* g) {
            auto* own = g->AddComponent<Button>();
            member = e().CreateObject("Member", g)->AddComponent<Button>();
            auto* cool = g->AddComponent<ButtonCoolDown>();
            // With this flag the lock starts when the object is shown, without a click. The panel
            // is built inactive so that the showing happens under the test's control.
            cool->isFirstCool = true;
            cool->coolDownTime = 0.5f;
            cool->buttons = {own, member};
        },
        false);
    o->SetActive(true);
    EXPECT_FALSE(member->enabled());
    Step(0.55f);
    EXPECT_TRUE(member->enabled());
}

// ---------------------------------------------------------------- ButtonTipEffect and PopUpEffect

TEST_F(PopupEffects, ATipEffectBreathesWhileShownAndHoldsWhileHidden) {
    GameObject* o = Build("Button", [&](GameObject* g) { g->AddComponent<ButtonTipEffect>(); });
    // Each half of the breath takes 0.7 s: up to 1.1 at 0.7 s and back to 1.0 at 1.4 s.
    Step(0.7f);
    EXPECT_NEAR(o->transform().localScale.x, 1.1f, 0.01f);
    Step(0.7f);
    EXPECT_NEAR(o->transform().localScale.x, 1.0f, 0.01f);
    // Stops halfway up the next rise, so that a hold, a reset and a restart give different scales.
    Step(0.35f);
    o->SetActive(false);
    const float held = o->transform().localScale.x;
    Step(1.0f);
    EXPECT_EQ(o->transform().localScale.x, held);
    o->SetActive(true);
    // The remaining half of the rise takes 0.35 s and ends at 1.1. A breath restarted from 1.0
    // would need the full 0.7 s.
    Step(0.35f);
    EXPECT_NEAR(o->transform().localScale.x, 1.1f, 0.01f);
}

struct PulseCase {
    const char* name;
    // 0 plays a single pass, a positive number that many passes, and -1 repeats without end.
    int loop;
    float at;  // seconds after showing
    float expectedScale;
};

class Pulse : public PopupEffects, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(Pulse, ShrinksToNinetyPercentAndBackLoopTimes) {
    const PulseCase& c = GetParam();
    GameObject* o = Build("Deco", [&](GameObject* g) {
        // A starting scale of 2 shows that the pulse works relative to the laid-out scale: its low
        // point is 2 x 0.9 = 1.8, not 0.9.
        g->transform().localScale = {2, 2, 1};
        g->AddComponent<PopUpEffect>()->loop = c.loop;
    });
    Step(c.at);
    EXPECT_NEAR(o->transform().localScale.x, c.expectedScale, 0.01f);
}

// One pass lasts 1.2 s and is smallest at 0.6 s. At 3.0 s an endless pulse is 0.6 s into its third
// pass, so 1.8, while two passes ended at 2.4 s and rest at 2. The check at 1.8 s would catch a
// second pass at its smallest.
INSTANTIATE_TEST_SUITE_P(PopupEffects, Pulse,
                         ::testing::Values(PulseCase{"ZeroPlaysOnceThenRests", 0, 1.8f, 2.0f},
                                           PulseCase{"ZeroIsSmallAtItsMiddle", 0, 0.6f, 1.8f},
                                           PulseCase{"ForeverIsSmallAgainInTheThirdPass", -1, 3.0f, 1.8f},
                                           PulseCase{"TwoPassesThenRests", 2, 3.0f, 2.0f}),
                         [](const ::testing::TestParamInfo<PulseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PopupEffects, APulseHiddenAndShownAgainGoesOnWithTheSameSequence) {
    PopUpEffect* effect = nullptr;
    GameObject* o = Build("Deco", [&](GameObject* g) { effect = g->AddComponent<PopUpEffect>(); });
    Step(0.3f);
    // Kept to compare identity later: hiding and showing must resume this sequence, not create
    // another.
    const Sequence first = effect->se;
    o->SetActive(false);
    const float held = o->transform().localScale.x;
    Step(1.0f);
    o->SetActive(true);
    EXPECT_TRUE(effect->se == first);
    EXPECT_EQ(o->transform().localScale.x, held);  // not reset to the origin scale
    // With the 0.3 s before hiding this makes 0.6 s of playing time, the low point of the pass.
    // The hidden second does not count.
    Step(0.3f);
    EXPECT_NEAR(o->transform().localScale.x, 0.9f, 0.01f);
}

// ---------------------------------------------------------------- TopSafeAreaAdjust

struct InsetCase {
    const char* name;
    // Position and size in screen pixels with y counted from the bottom, so the top inset is the
    // screen height minus y minus the height.
    Rect safeArea;
    float expectedHeight;
    bool greenShown;
};

class TopInset : public PopupEffects, public ::testing::WithParamInterface<InsetCase> {};

TEST_P(TopInset, StretchesTheBarByTwiceTheInset) {
    const InsetCase& c = GetParam();
    // Set before the build, so the component finds these insets when it starts.
    e().screen() = ScreenInfo{1080, 1920, c.safeArea, 60};
    GameObject* green = nullptr;
    GameObject* bar = Build("TopBar", [&](GameObject* g) {
        g->transform().size = {1080, 200};
        green = e().CreateObject("Green", g);
        // Hidden at first, so a visible green object at the end can only come from the component.
        green->SetActive(false);
        g->AddComponent<TopSafeAreaAdjust>()->topGreen = green;
    });
    f.headless().StepFrame(kDt);
    EXPECT_EQ(bar->transform().size.y, c.expectedHeight);
    EXPECT_EQ(bar->transform().size.x, 1080.0f);
    EXPECT_EQ(green->activeSelf(), c.greenShown);
}

// The bar starts 200 high. For the notch the inset is 1920 - 1840 = 80 and the height 200 + 2 x 80
// = 360. With both insets it is 1920 - (50 + 1800) = 70, giving 340. A bottom inset alone leaves
// 1920 - (60 + 1860) = 0, so nothing changes.
INSTANTIATE_TEST_SUITE_P(PopupEffects, TopInset,
                         ::testing::Values(InsetCase{"NoInset", {0, 0, 1080, 1920}, 200, false},
                                           InsetCase{"OnlyABottomInset", {0, 60, 1080, 1860}, 200, false},
                                           InsetCase{"ANotch", {0, 0, 1080, 1840}, 360, true},
                                           InsetCase{"BothInsets", {0, 50, 1080, 1800}, 340, true}),
                         [](const ::testing::TestParamInfo<InsetCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- ButtonSound

struct SoundCase {
    const char* name;
    bool sound;
    bool shake;
    bool mobile;
    std::vector<std::string> sounds;
    std::vector<std::string> vibrations;
};

class ClickFeedback : public PopupEffects, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(ClickFeedback, PlaysTheClickAndPopsAsTheSettingsSay) {
    // Without the built sound files the expected click could not be recorded, so the case is
    // skipped rather than failed.
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "no built sounds";
    const SoundCase& c = GetParam();
    f.gd().currentPlayerData.isSoundOn = c.sound;
    f.gd().currentPlayerData.isShakeOn = c.shake;
    // The cast is to a reference, so it throws std::bad_cast if the service is not the recording
    // one.
    dynamic_cast<RecordingVibration&>(*f.headless().services().vibration).SetMobile(c.mobile);
    Button* button = nullptr;
    Build("Button", [&](GameObject* g) {
        button = g->AddComponent<Button>();
        g->AddComponent<ButtonSound>();
    });
    f.headless().StepFrame(kDt);  // its Start adds the listener
    // Drops whatever was recorded during start-up, leaving just the effects of the click.
    f.ClearRecords();
    button->Click();
    EXPECT_EQ(f.Sounds(), c.sounds);
    EXPECT_EQ(f.Vibrations(), c.vibrations);
}

// Sound depends on its own setting alone. Vibration needs both its setting and a mobile device,
// and still happens when the sound is off.
INSTANTIATE_TEST_SUITE_P(PopupEffects, ClickFeedback,
                         ::testing::Values(SoundCase{"Both", true, true, true, {"buttonClick"}, {"Pop"}},
                                           SoundCase{"VibrationOff", true, false, true, {"buttonClick"}, {}},
                                           SoundCase{"SoundOff", false, true, true, {}, {"Pop"}},
                                           SoundCase{"NotAPhone", true, true, false, {"buttonClick"}, {}},
                                           SoundCase{"BothOff", false, false, true, {}, {}}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tp::testing
