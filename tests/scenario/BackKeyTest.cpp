// The back key (Escape, the browser's Back) stands for the open panel's own way back, else for the pause
// button, and acts exactly as a tap on it: a cover over the control, a panel still closing above it swallow
// the key as they swallow a tap, and during a tutorial's guided step it does nothing. And a panel opened
// again while it is still shrinking pops in afresh under its own cover.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "board/GameTile.h"
#include "platform/render/PressButton.h"
#include "popups/Highlight.h"
#include "popups/HowToPlayPanel.h"
#include "screens/BackKey.h"
#include "screens/GameTutorial.h"
#include "screens/MainSceneUI.h"
#include "testing/RecordingServices.h"

namespace tp::testing {
namespace {
using namespace popup;

class BackKeyTest : public ::testing::Test {
public:
    GameFixture f;

    GameUI& ui() { return Ui(f); }
    PopUp* pause() { return ui().gamePausePanel; }
    GameTutorial& tutorial() { return *f.gd().gameTutorial; }
    // The key as a front end delivers it, read in the next frame.
    void Back() {
        PressBackKey(f.engine());
        f.headless().StepFrame(kDt);
    }
    void Tap(PopUp* panel, const char* path) {
        GameObject* button = panel->gameObject()->Find(path);
        ASSERT_NE(button, nullptr) << path;
        TapObject(f, button);
    }
    void EnterLink(int32_t level = kPlayLevel) {
        f.SetLevel(GameMode::Link, level, LinkRecord());
        f.Enter(GameMode::Link, level);
    }
    // The board plays: no panel, no cover, the clock runs and a Back opens the pause panel properly.
    void ExpectPlayingAndBackPauses() {
        EXPECT_TRUE(OpenPanels(f).empty());
        EXPECT_FALSE(CoverShown(f));
        EXPECT_EQ(f.gd().currentGameState, GameState::normal);
        EXPECT_TRUE(f.board().timeCountDownHandle.Running());
        Back();
        f.Step(0.5f);
        EXPECT_TRUE(Shown(pause()));
        EXPECT_FLOAT_EQ(pause()->transform().localScale.x, 1.0f);
        EXPECT_TRUE(CoverShown(f));
        EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    }
};

TEST_F(BackKeyTest, OnThePlayingBoardBackOpensThePauseAsATapDoes) {
    EnterLink();
    ASSERT_EQ(BackControl(f.engine()), ui().pauseBtn);
    ExpectPlayingAndBackPauses();
    EXPECT_FALSE(f.board().timeCountDownHandle.Running());
}

TEST_F(BackKeyTest, BackOnTheMainMenuDoesNothing) {
    EnterLink();
    ui().HomeBtnClick(nullptr);
    f.Step(0.5f);
    EXPECT_EQ(BackControl(f.engine()), nullptr);
    Back();
    f.Step(0.5f);
    EXPECT_TRUE(OpenPanels(f).empty());
}

// ---------------------------------------------------------------- each panel's way back

// Each panel opened as a player opens it; Back presses its own way back, exactly as a tap on that control
// would, and the panel is gone afterwards. Panels without a way back (a lost level) take no Back.
struct PanelBackCase {
    const char* name;
    // Opens the panel and returns the control Back must stand for (none: Back does nothing).
    std::function<GameObject*(BackKeyTest&, GameFixture&)> open;
    // What the way back did, checked a second after the key.
    std::function<void(GameFixture&)> after;
};

void PrintTo(const PanelBackCase& c, std::ostream* out) {
    *out << c.name;
}

MainSceneUI& MenuUi(GameFixture& f) {
    return *f.engine().FindObject("MainMenu")->GetComponent<MainSceneUI>();
}

const PanelBackCase kPanelBacks[] = {
    {"pause: Resume",
     [](BackKeyTest& t, GameFixture& f) {
         t.EnterLink();
         TapObject(f, Ui(f).pauseBtn->gameObject());
         f.Step(0.5f);
         return Ui(f).gamePausePanel->gameObject()->Find("ResumeBtn");
     },
     [](GameFixture& f) {
         EXPECT_FALSE(Shown(Ui(f).gamePausePanel));
         EXPECT_EQ(f.gd().currentGameState, GameState::normal);
         EXPECT_TRUE(f.board().timeCountDownHandle.Running());
     }},
    {"prop reward offer: its close button",
     [](BackKeyTest& t, GameFixture& f) {
         t.EnterLink();
         f.gd().currentPlayerData.hint(0);
         TapObject(f, Ui(f).hintBtnObj);
         f.Step(0.5f);
         return Ui(f).getPropRewardPanel->gameObject()->Find("CloseBtn");
     },
     [](GameFixture& f) {
         EXPECT_FALSE(Shown(Ui(f).getPropRewardPanel));
         EXPECT_EQ(f.gd().currentPlayerData.hint(), 0);
         EXPECT_EQ(f.gd().currentGameState, GameState::normal);
     }},
    {"How to play: its close button",
     [](BackKeyTest&, GameFixture& f) {
         TapObject(f, MenuUi(f).gameObject()->Find("HowToPlayBtn"));
         f.Step(0.5f);
         return MenuUi(f).howToPlayPanel->gameObject()->Find("CloseBtn");
     },
     [](GameFixture& f) {
         EXPECT_FALSE(Shown(MenuUi(f).howToPlayPanel));
         EXPECT_FALSE(Shown(MenuUi(f).blackConver));
     }},
    {"the menu's settings, folded out: the settings button",
     [](BackKeyTest&, GameFixture& f) {
         TapObject(f, MenuUi(f).gameObject()->Find("SettingBtn"));
         f.Step(0.6f);
         EXPECT_TRUE(MenuUi(f).isFolded);
         return MenuUi(f).gameObject()->Find("SettingBtn");
     },
     [](GameFixture& f) { EXPECT_FALSE(MenuUi(f).isFolded); }},
    {"the menu's rating panel: its close button",
     [](BackKeyTest&, GameFixture& f) {
         TapObject(f, MenuUi(f).gameObject()->Find("RateBtn"));
         f.Step(0.5f);
         return MenuUi(f).levelCompletePanel->rateContent->Find("CloseBtn");
     },
     [](GameFixture& f) {
         EXPECT_FALSE(Shown(MenuUi(f).levelCompletePanel));
         EXPECT_FALSE(Shown(MenuUi(f).blackConver));
     }},
    {"the menu's sharing panel: its close button",
     [](BackKeyTest&, GameFixture& f) {
         TapObject(f, MenuUi(f).gameObject()->Find("ShareBtn"));
         f.Step(0.5f);
         return MenuUi(f).levelCompletePanel->shareContent->Find("CloseBtn");
     },
     [](GameFixture& f) { EXPECT_FALSE(Shown(MenuUi(f).levelCompletePanel)); }},
    {"time up: no way back",
     [](BackKeyTest& t, GameFixture& f) -> GameObject* {
         t.EnterLink();
         f.gd().currentLevelTime = 1;
         EXPECT_TRUE(f.headless().StepUntil([&] { return Shown(Ui(f).timeUpPanel); }, 4.0f, kDt));
         f.Step(0.5f);
         return nullptr;
     },
     [](GameFixture& f) {
         EXPECT_TRUE(Shown(Ui(f).timeUpPanel));
         EXPECT_EQ(f.gd().currentGameState, GameState::pause);
     }},
};

class PanelBack : public BackKeyTest, public ::testing::WithParamInterface<PanelBackCase> {};

TEST_P(PanelBack, PressesThePanelsOwnWayBack) {
    GameObject* wayBack = GetParam().open(*this, f);
    if (wayBack) {
        ASSERT_NE(BackControl(f.engine()), nullptr);
        EXPECT_EQ(BackControl(f.engine())->gameObject(), wayBack);
    }
    Back();
    f.Step(1.0f);
    GetParam().after(f);
}

INSTANTIATE_TEST_SUITE_P(BackKey, PanelBack, ::testing::ValuesIn(kPanelBacks));

// How to play opened over the folded-out settings: Back closes the panel on top first, then folds the
// settings.
TEST_F(BackKeyTest, APanelOverTheFoldedOutSettingsGoesFirst) {
    TapObject(f, MenuUi(f).gameObject()->Find("SettingBtn"));
    f.Step(0.6f);
    TapObject(f, MenuUi(f).gameObject()->Find("HowToPlayBtn"));
    f.Step(0.5f);
    ASSERT_TRUE(Shown(MenuUi(f).howToPlayPanel));
    Back();
    f.Step(1.0f);
    EXPECT_FALSE(Shown(MenuUi(f).howToPlayPanel));
    EXPECT_TRUE(MenuUi(f).isFolded);
    Back();
    f.Step(1.0f);
    EXPECT_FALSE(MenuUi(f).isFolded);
}

TEST_F(BackKeyTest, DuringATutorialsGuidedStepBackStandsForNothing) {
    EnterLink(1);
    ASSERT_TRUE(tutorial().isTutorialMode);
    EXPECT_EQ(BackControl(f.engine()), nullptr);
}

// Back pressed at several moments of the pause panel's pop-out after Resume: the state is already normal
// then, but the cover lies over the pause button until the panel is gone.
class BackAfterResume : public BackKeyTest, public ::testing::WithParamInterface<float> {};

TEST_P(BackAfterResume, IsSwallowedWhileThePausePanelShrinks) {
    EnterLink();
    TapObject(f, ui().pauseBtn->gameObject());
    f.Step(0.5f);
    ASSERT_TRUE(Shown(pause()));
    Tap(pause(), "ResumeBtn");
    f.Step(GetParam());
    Back();
    f.Step(1.0f);
    ExpectPlayingAndBackPauses();
}

INSTANTIATE_TEST_SUITE_P(BackKey, BackAfterResume, ::testing::Values(0.05f, 0.1f, 0.2f, 0.3f, 0.35f));

TEST_F(BackKeyTest, BackJustAfterATimeUpContinueIsSwallowedUntilThePanelIsGone) {
    RecordingRewardedAds& ads = Recording<RecordingRewardedAds>(f.headless().services().ads);
    EnterLink();
    ads.FinishInitialize();
    f.headless().StepFrame(kDt);
    ASSERT_TRUE(ads.FinishLoad());
    f.headless().StepFrame(kDt);
    f.gd().currentLevelTime = 1;
    ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(ui().timeUpPanel); }, 4.0f, kDt));
    f.Step(0.5f);
    Tap(ui().timeUpPanel, "WatchVideoContent/FreeBtn");
    ASSERT_TRUE(ads.FinishShow());
    ASSERT_TRUE(ads.CloseAd());
    f.headless().StepFrame(kDt);
    f.Step(0.25f);
    ASSERT_EQ(f.gd().currentGameState, GameState::normal);
    Back();
    f.Step(1.0f);
    ExpectPlayingAndBackPauses();
}

TEST_F(BackKeyTest, BackDuringAGuidedMatchKeepsTheGuidedSelection) {
    EnterLink(1);
    ASSERT_TRUE(tutorial().isTutorialMode);
    const std::vector<GameObject*> targets = tutorial().needClickObjs;
    ASSERT_EQ(targets.size(), 3u);
    GameTile* first = targets[0]->GetComponent<GameTile>();
    f.TapCell(first->column, first->row);
    f.Step(0.3f);
    ASSERT_TRUE(first->IsSelected());
    Back();
    f.Step(0.6f);
    EXPECT_TRUE(OpenPanels(f).empty());
    EXPECT_TRUE(first->IsSelected());
    // The guided set is still the one removed.
    for (size_t i = 1; i < targets.size(); ++i) {
        GameTile* t = targets[i]->GetComponent<GameTile>();
        f.TapCell(t->column, t->row);
        f.Step(0.3f);
    }
    for (GameObject* o : targets) EXPECT_TRUE(o->GetComponent<GameTile>()->isCleaning);
}

TEST_F(BackKeyTest, BackDuringAPropButtonTutorialLeavesTheLiftedButtonToTheTutorial) {
    f.gd().currentPlayerData.hint(2);
    EnterLink(2);
    ASSERT_TRUE(tutorial().isTutorialMode);
    Back();
    f.Step(0.6f);
    EXPECT_TRUE(OpenPanels(f).empty());
    EXPECT_TRUE(tutorial().isTutorialMode);
    EXPECT_EQ(tutorial().CurrentObj(), ui().hintBtnObj);
    // The tutorial goes on as before: the hint button, pressed, ends it and comes down.
    TapObject(f, ui().hintBtnObj);
    f.Step(1.5f);
    EXPECT_FALSE(tutorial().isTutorialMode);
    Canvas* c = ui().hintBtnObj->GetComponent<Canvas>();
    EXPECT_FALSE(c && c->enabled() && c->overrideSorting);
}

// Opening the pause panel again while its pop-out still runs (nothing on screen can do it, but the routing
// must not leave a frozen board when something does).
TEST_F(BackKeyTest, OpeningAPanelThatIsStillClosingPopsItInAfresh) {
    EnterLink();
    TapObject(f, ui().pauseBtn->gameObject());
    f.Step(0.5f);
    Tap(pause(), "ResumeBtn");
    f.Step(0.2f);
    ASSERT_TRUE(pause()->IsClosing());
    f.board().OpenPopUp(PopUpType::pause);
    f.Step(0.6f);
    EXPECT_TRUE(Shown(pause()));
    EXPECT_FLOAT_EQ(pause()->transform().localScale.x, 1.0f);
    EXPECT_TRUE(CoverShown(f));
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_FALSE(f.board().timeCountDownHandle.Running());
    // And it closes as usual, back to play.
    Tap(pause(), "ResumeBtn");
    f.Step(0.6f);
    EXPECT_TRUE(OpenPanels(f).empty());
    EXPECT_FALSE(CoverShown(f));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_TRUE(f.board().timeCountDownHandle.Running());
}

}  // namespace
}  // namespace tp::testing
