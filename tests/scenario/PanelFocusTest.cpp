// Every panel of the game opened by a player on the keys or on a gamepad: the focus lands on the panel's
// main control with the ring round it, no key (arrows, Tab, Shift+Tab, the d-pad, the stick) takes it past
// the panel's cover, and closing the panel gives the focus back to the control that opened it when that is
// still there. Then Tab order: every screen read in rows, top to bottom and left to right, wrapping.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyGame.h"
#include "board/GameTile.h"
#include "popups/Highlight.h"
#include "popups/HowToPlayPanel.h"
#include "popups/MainControl.h"
#include "screens/MainSceneUI.h"

namespace tp::testing {
namespace {

MainSceneUI& Menu(KeyGame& g) {
    return *g.f.engine().FindObject("MainMenu")->GetComponent<MainSceneUI>();
}

bool IsUnder(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// On the panel, or lifted above its cover with it (the prop button a reward offer is about takes taps there).
bool OnTop(const GameObject* o, const GameObject* panel) {
    return IsUnder(o, panel) || (o && IsHighlighted(o));
}

// Walks the focus to `o` by keys (or the d-pad) and presses it.
void PressByKey(KeyGame& g, GameObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(g.WalkTo(o)) << o->Path();
    g.Press();
}

// A Link level past the tutorials with the focus walked to one of its tiles.
GameObject* LinkWithATileFocused(KeyGame& g) {
    g.f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    g.f.Enter(GameMode::Link, kPlayLevel);
    g.f.SetAllFacesDistinct();
    GameObject* tile = g.f.Tile(2, 2)->gameObject();
    EXPECT_TRUE(g.WalkTo(tile));
    return tile;
}

// A Classic 4 x 4 level with one pair left, the focus on its second tile: Enter ends the level.
GameObject* ClassicWithTheLastTileFocused(KeyGame& g) {
    g.f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(4, 4));
    g.f.Enter(GameMode::Classic, kPlayLevel);
    g.f.SetFace(1, 1, 1);
    g.f.SetFace(2, 1, 1);
    g.f.SetFace(1, 2, 2);
    g.f.SetFace(2, 2, 2);
    g.f.TapCell(1, 1);
    g.f.TapCell(2, 1);
    g.f.Step(0.7f);
    PressByKey(g, g.f.Tile(1, 2)->gameObject());
    g.Frame();
    GameObject* last = g.f.Tile(2, 2)->gameObject();
    EXPECT_TRUE(g.WalkTo(last));
    return last;
}

struct PanelCase {
    const char* what;
    // Brings the game to where the panel opens from and returns what the focus stands on there.
    GameObject* (*reach)(KeyGame&);
    // Opens the panel as a player would (a key, or the game itself: the clock, a bomb).
    void (*open)(KeyGame&);
    // The panel, or the view of it, that opens.
    GameObject* (*panel)(KeyGame&);
    const char* main;  // the name of its main control
    bool covered;      // a cover lies under it: no key reaches past it
    // The control that closes it, pressed by key; nullptr to leave it open.
    GameObject* (*closer)(KeyGame&);
    bool backToOpener;  // closing gives the focus back to what stood focused before it opened
};

GameObject* Named(KeyGame& g, const char* path) {
    return Menu(g).gameObject()->Find(path);
}

// The menu's control at `path`, with the focus walked to it.
GameObject* WalkToNamed(KeyGame& g, const char* path) {
    GameObject* o = Named(g, path);
    EXPECT_TRUE(g.WalkTo(o));
    return o;
}

const PanelCase kPanels[] = {
    {"pause, by Escape / B over a focused tile", LinkWithATileFocused, [](KeyGame& g) { g.Back(); },
     [](KeyGame& g) { return Ui(g.f).gamePausePanel->gameObject(); }, "ResumeBtn", true,
     [](KeyGame& g) { return Ui(g.f).gamePausePanel->gameObject()->Find("ResumeBtn"); }, true},
    {"pause, by pressing the pause button",
     [](KeyGame& g) {
         LinkWithATileFocused(g);
         EXPECT_TRUE(g.WalkTo(Ui(g.f).pauseBtn->gameObject()));
         return Ui(g.f).pauseBtn->gameObject();
     },
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Ui(g.f).gamePausePanel->gameObject(); },
     "ResumeBtn", true, [](KeyGame& g) { return Ui(g.f).gamePausePanel->gameObject()->Find("ResumeBtn"); },
     true},
    {"level complete, by the last tile tapped by key", ClassicWithTheLastTileFocused,
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Ui(g.f).levelCompletePanel->gameObject(); },
     "NextBtn", true, nullptr, false},
    {"level complete's rating view, by its Rate button",
     [](KeyGame& g) {
         ClassicWithTheLastTileFocused(g);
         g.Press();
         EXPECT_TRUE(g.f.headless().StepUntil([&] { return Shown(Ui(g.f).levelCompletePanel); }, 4.0f, kDt));
         g.f.Step(kPopIn);
         GameObject* rate = Ui(g.f).levelCompletePanel->rateBtnObj;
         EXPECT_TRUE(g.WalkTo(rate));
         return rate;
     },
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Ui(g.f).levelCompletePanel->rateContent; },
     "Star", true, [](KeyGame& g) { return Ui(g.f).levelCompletePanel->closeBtnObj; }, true},
    {"time up, the continue offer", [](KeyGame& g) { return LinkWithATileFocused(g); },
     [](KeyGame& g) { g.f.gd().currentLevelTime = 1; },
     [](KeyGame& g) { return Ui(g.f).timeUpPanel->gameObject(); }, "FreeBtn", true,
     [](KeyGame& g) { return Ui(g.f).timeUpPanel->gameObject()->Find("WatchVideoContent/NoThankBtn"); },
     false},
    {"time up after a continue, restart only",
     [](KeyGame& g) {
         GameObject* tile = LinkWithATileFocused(g);
         g.f.gd().isCurrentLvRevive = true;
         return tile;
     },
     [](KeyGame& g) { g.f.gd().currentLevelTime = 1; },
     [](KeyGame& g) { return Ui(g.f).timeUpPanel->gameObject(); }, "RestartBtn", true, nullptr, false},
    {"a bomb went off",
     [](KeyGame& g) {
         g.f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(6, 6, /*bombs=*/3));
         g.f.Enter(GameMode::Classic, kPlayLevel);
         g.f.SetAllFacesDistinct();
         GameObject* tile = g.f.Tile(3, 3)->gameObject();
         EXPECT_TRUE(g.WalkTo(tile));
         return tile;
     },
     [](KeyGame& g) { g.f.gd().currentLvBombTime = 1; },
     [](KeyGame& g) { return Ui(g.f).bombExplodePanel->gameObject(); }, "FreeBtn", true,
     [](KeyGame& g) { return Ui(g.f).bombExplodePanel->gameObject()->Find("NoThankBtn"); }, false},
    {"a prop used up: the reward offer, by its prop button",
     [](KeyGame& g) {
         g.f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
         g.f.Enter(GameMode::Link, kPlayLevel);
         g.f.gd().currentPlayerData.shuffle(0);
         Ui(g.f).UpdateShuffleTx();
         GameObject* shuffle = Ui(g.f).shuffleBtnObj;
         EXPECT_TRUE(g.WalkTo(shuffle));
         return shuffle;
     },
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Ui(g.f).getPropRewardPanel->gameObject(); },
     "GetRewardBtn", true,
     [](KeyGame& g) { return Ui(g.f).getPropRewardPanel->gameObject()->Find("CloseBtn"); }, true},
    {"the menu's rating panel, by its Rate button",
     [](KeyGame& g) {
         EXPECT_TRUE(g.WalkTo(Menu(g).rateBtn));
         return Menu(g).rateBtn;
     },
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Menu(g).levelCompletePanel->rateContent; },
     "Star", true, [](KeyGame& g) { return Menu(g).levelCompletePanel->closeBtnObj; }, true},
    {"the menu's sharing panel, by its Share button",
     [](KeyGame& g) { return WalkToNamed(g, "ShareBtn"); },
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Menu(g).levelCompletePanel->shareContent; },
     "ShareBtn", true, [](KeyGame& g) { return Menu(g).levelCompletePanel->shareContent->Find("CloseBtn"); },
     true},
    {"how to play, by its menu button",
     [](KeyGame& g) { return WalkToNamed(g, "HowToPlayBtn"); },
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Menu(g).howToPlayPanel->gameObject(); },
     "CloseBtn", true, [](KeyGame& g) { return Menu(g).howToPlayPanel->gameObject()->Find("CloseBtn"); },
     true},
    {"the menu's settings, folding out of their button",
     [](KeyGame& g) { return WalkToNamed(g, "SettingBtn"); },
     [](KeyGame& g) { g.Press(); }, [](KeyGame& g) { return Named(g, "SettingBtns"); }, "SoundBtn", false,
     [](KeyGame& g) { return Named(g, "SettingBtn"); }, true},
};

class PanelFocus : public ::testing::TestWithParam<Device> {};

TEST_P(PanelFocus, EveryPanelTakesTheFocusToItsMainControlKeepsItAndGivesItBack) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.what);
        KeyGame g(GetParam());
        GameObject* opener = c.reach(g);
        ASSERT_NE(opener, nullptr);
        ASSERT_EQ(g.FocusedObject(), opener);
        g.Frame();
        ASSERT_TRUE(g.keys.ring().shown());
        c.open(g);
        GameObject* panel = nullptr;
        ASSERT_TRUE(g.f.headless().StepUntil(
            [&] {
                panel = c.panel(g);
                return Shown(panel) && g.FocusedObject() && IsUnder(g.FocusedObject(), panel);
            },
            4.0f, kDt))
            << "the focus went into the panel; it stands on " << g.Focused();
        g.f.Step(kPopIn);
        ASSERT_EQ(g.Focused(), c.main);
        EXPECT_NE(g.FocusedObject()->GetComponent<MainControl>(), nullptr);
        EXPECT_TRUE(IsUnder(g.FocusedObject(), panel));
        EXPECT_TRUE(g.RingAround(WorldRectOf(g.FocusedObject()))) << "the ring shows round the main control";

        if (c.covered) {
            // Every way a key or the pad moves the focus, many times: it stays on the panel's controls.
            for (const KeyFocus::Target& t : g.keys.focus().Targets())
                EXPECT_TRUE(t.button.get() && OnTop(t.button->gameObject(), panel))
                    << (t.button.get() ? t.button->gameObject()->Path() : "a tile") << " is past the cover";
            for (int round = 0; round < 4; ++round) {
                for (KeyFocus::Direction d : {KeyFocus::Direction::Up, KeyFocus::Direction::Left,
                                              KeyFocus::Direction::Down, KeyFocus::Direction::Right}) {
                    g.Move(d);
                    EXPECT_TRUE(OnTop(g.FocusedObject(), panel)) << g.Focused();
                }
                if (g.device == Device::Keyboard) {
                    g.Tab();
                    EXPECT_TRUE(OnTop(g.FocusedObject(), panel)) << g.Focused();
                    g.Tab(true);
                    g.Tab(true);
                    EXPECT_TRUE(OnTop(g.FocusedObject(), panel)) << g.Focused();
                } else {
                    g.Stick(0, 32767);
                    g.Stick(0, 0);
                    EXPECT_TRUE(OnTop(g.FocusedObject(), panel)) << g.Focused();
                    g.Stick(-32768, 0);
                    g.Stick(0, 0);
                    EXPECT_TRUE(OnTop(g.FocusedObject(), panel)) << g.Focused();
                }
            }
        }
        if (!c.closer) continue;
        PressByKey(g, c.closer(g));
        ASSERT_TRUE(g.f.headless().StepUntil([&] { return !Shown(c.panel(g)) || !c.covered; }, 4.0f, kDt));
        g.f.Step(1.0f);  // the pop-out and the cover's fade are over
        if (c.backToOpener) {
            EXPECT_EQ(g.FocusedObject(), opener)
                << "the focus went back to what opened the panel, not to " << g.Focused();
            EXPECT_TRUE(g.keys.ring().shown());
        } else {
            // What opened it has gone (the level was dealt again): nothing hidden keeps the focus.
            const KeyFocus::Target* t = g.keys.focus().Current();
            EXPECT_TRUE(!t || !t->button.get() || !IsUnder(t->button->gameObject(), panel));
        }
    }
}

// A panel opened while the player points (the ring hidden): the first key only shows the ring, and it shows
// it on the panel's main control, not on the panel's top-left control.
TEST_P(PanelFocus, AfterATapTheFirstKeyShowsTheRingOnThePanelsMainControl) {
    KeyGame g(GetParam());
    g.f.Enter(GameMode::Link, kPlayLevel);
    g.Click();
    TapObject(g.f, Ui(g.f).pauseBtn->gameObject());
    g.f.Step(kPopIn);
    ASSERT_TRUE(Shown(Ui(g.f).gamePausePanel));
    g.Frame();
    EXPECT_FALSE(g.keys.ring().shown());
    g.Move(KeyFocus::Direction::Right);
    EXPECT_EQ(g.Focused(), "ResumeBtn") << "the first key only showed where the focus starts";
    EXPECT_TRUE(g.keys.ring().shown());
    g.Press();
    ASSERT_TRUE(g.f.headless().StepUntil([&] { return !Shown(Ui(g.f).gamePausePanel); }, 2.0f, kDt));
    g.f.Step(0.5f);
    EXPECT_EQ(g.f.gd().currentGameState, GameState::normal) << "the second key pressed Resume";
}

// Another control of a panel pressed: the panel shrinks away without the focus jumping to its main control,
// and the focus goes back to what opened the panel.
TEST_P(PanelFocus, AClosingPanelDoesNotTakeTheFocusBack) {
    KeyGame g(GetParam());
    GameObject* tile = LinkWithATileFocused(g);
    g.Back();
    g.f.Step(kPopIn);
    ASSERT_EQ(g.Focused(), "ResumeBtn");
    PressByKey(g, Ui(g.f).gamePausePanel->gameObject()->Find("RestartBtn"));
    for (int frame = 0; frame < 90; ++frame) {
        g.Frame();
        EXPECT_NE(g.Focused(), "ResumeBtn") << "frame " << frame << " after Restart";
    }
    EXPECT_FALSE(Shown(Ui(g.f).gamePausePanel));
    const KeyFocus::Target* t = g.keys.focus().Current();
    EXPECT_TRUE(!t || t->tile.get() == tile || !t->button.get() ||
                !IsUnder(t->button->gameObject(), Ui(g.f).gamePausePanel->gameObject()));
}

INSTANTIATE_TEST_SUITE_P(KeyControl, PanelFocus, ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const auto& info) {
                             return info.param == Device::Keyboard ? "Keys" : "Gamepad";
                         });

// ---------------------------------------------------------------- Tab order

// Tab from the focused target round the whole screen: every target once, in rows from the top down and left
// to right within a row, then back to the start; Shift+Tab the same way backwards.
void ExpectReadingOrderCycle(KeyGame& g) {
    const size_t n = g.keys.focus().Targets().size();
    ASSERT_GT(n, 0u);
    g.Tab();  // the first key shows where the focus starts
    std::vector<const GameObject*> seen;
    std::vector<Rect> boxes;
    for (size_t i = 0; i < n; ++i) {
        const KeyFocus::Target* t = g.keys.focus().Current();
        ASSERT_NE(t, nullptr);
        seen.push_back(g.FocusedObject());
        boxes.push_back(t->world);
        g.Tab();
    }
    EXPECT_EQ(g.FocusedObject(), seen.front()) << "Tab wrapped round to where it started";
    std::vector<const GameObject*> unique = seen;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "no target twice in one round";
    // Where the cycle wraps, the order starts again at the top; nowhere else does it go up or, in a row,
    // left. Two targets share a row when their centres are less than half the shorter one's height apart.
    int wraps = 0;
    for (size_t i = 0; i < n; ++i) {
        const Rect a = boxes[i], b = boxes[(i + 1) % n];
        const float dy = (b.y + b.height / 2) - (a.y + a.height / 2);
        const bool sameRow = std::fabs(dy) < std::min(a.height, b.height) / 2;
        const bool onward = sameRow ? b.x + b.width / 2 > a.x + a.width / 2 : dy < 0;
        if (!onward) ++wraps;
    }
    EXPECT_EQ(wraps, 1) << "one wrap in a round of reading order";
    for (size_t i = n; i-- > 0;) {
        g.Tab(true);
        EXPECT_EQ(g.FocusedObject(), seen[i]) << "Shift+Tab goes back the same way";
    }
}

TEST(KeyControl, TabReadsEveryScreenInRowsAndWraps) {
    struct Case {
        const char* what;
        void (*reach)(KeyGame&);
    } cases[] = {
        {"the main menu", [](KeyGame&) {}},
        {"a Link board with its bars", [](KeyGame& g) { g.f.Enter(GameMode::Link, kPlayLevel); }},
        {"a Classic board with its bars", [](KeyGame& g) { g.f.Enter(GameMode::Classic, kPlayLevel); }},
        {"a guided match: only its tiles", [](KeyGame& g) { g.f.Enter(GameMode::Link, 1); }},
        {"the pause panel",
         [](KeyGame& g) {
             g.f.Enter(GameMode::Link, kPlayLevel);
             g.Back();
             g.f.Step(kPopIn);
         }},
        {"the level complete panel",
         [](KeyGame& g) {
             FinishClassicLevel(g.f, kPlayLevel);
             g.f.Step(1.0f);
         }},
        {"how to play",
         [](KeyGame& g) {
             Menu(g).HowToPlayBtnClick();
             g.f.Step(kPopIn);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyGame g;
        c.reach(g);
        g.Frame();
        ExpectReadingOrderCycle(g);
    }
}

TEST(KeyControl, TabStartsOnTheMenuInReadingOrder) {
    KeyGame g;
    const char* order[] = {"PlayBtn",  "ClassicBtn", "SettingBtn", "HowToPlayBtn",
                           "ShareBtn", "RateBtn",    "PlayBtn"};
    g.Tab();
    for (const char* name : order) {
        EXPECT_EQ(g.Focused(), name);
        g.Tab();
    }
    g.Tab(true);
    g.Tab(true);
    EXPECT_EQ(g.Focused(), "RateBtn") << "Shift+Tab wraps backwards";
}

TEST(KeyControl, TabWithCtrlAltOrTheSystemKeyIsLeftAlone) {
    KeyGame g;
    g.Tab();
    ASSERT_EQ(g.Focused(), "PlayBtn");
    const Uint16 mods[] = {KMOD_LCTRL, KMOD_RALT, KMOD_LGUI, KMOD_LCTRL | KMOD_LSHIFT};
    for (Uint16 mod : mods) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_TAB;
        e.key.keysym.mod = mod;
        g.Send(e);
        EXPECT_EQ(g.Focused(), "PlayBtn") << "modifiers " << mod;
    }
}

// ---------------------------------------------------------------- the left stick

TEST(KeyControl, TheStickStepsOncePerPushRepeatsWhileHeldAndARestingStickNeverMoves) {
    KeyGame g(Device::Gamepad);
    // A stick at rest reads a little off centre, and wobbles: nothing moves, no ring.
    for (int i = 0; i < 50; ++i) {
        g.Stick((i % 7 - 3) * 1000, (i % 5 - 2) * 1500);
        g.Frame();
    }
    EXPECT_FALSE(g.keys.ring().shown());
    EXPECT_LT(g.keys.SecondsUntilRepeat(), 0) << "nothing held: the loop may sleep";
    // The first push only shows the focus; the second moves it one step.
    g.Stick(0, 30000);
    EXPECT_EQ(g.Focused(), "PlayBtn");
    EXPECT_TRUE(g.keys.ring().shown());
    g.Stick(0, 12000);  // eased off, still past a third: the same push
    g.Stick(0, 0);
    EXPECT_EQ(g.Focused(), "PlayBtn");
    g.Stick(0, 30000);
    EXPECT_EQ(g.Focused(), "ClassicBtn") << "one step for one push";
    g.Stick(0, 0);
    g.Stick(0, -14000);  // under half way: not a push
    EXPECT_EQ(g.Focused(), "ClassicBtn");
    g.Stick(0, 0);

    // Held: after half a second it steps, then every eighth of a second, as a held arrow key.
    g.Tab(true);  // Shift+Tab back to Play, then round to the last control, the bottom row's right end
    g.Tab(true);
    ASSERT_EQ(g.Focused(), "RateBtn");
    g.Stick(-32768, 0);
    EXPECT_EQ(g.Focused(), "ShareBtn");
    const double due = g.keys.SecondsUntilRepeat();
    EXPECT_NEAR(due, StickSteps::kFirstRepeat, 1e-6) << "the idle rule wakes the loop for the repeat";
    g.f.Step(0.4f);
    EXPECT_EQ(g.Focused(), "ShareBtn");
    g.f.Step(0.15f);
    EXPECT_EQ(g.Focused(), "HowToPlayBtn") << "the first repeat";
    g.f.Step(0.13f);
    EXPECT_EQ(g.Focused(), "SettingBtn") << "the next repeat";
    g.Stick(0, 0);
    EXPECT_LT(g.keys.SecondsUntilRepeat(), 0);
    g.f.Step(1.0f);
    EXPECT_EQ(g.Focused(), "SettingBtn") << "let go, it stays";
}

TEST(KeyControl, TheStickMovesNothingWhileTheAdCardCoversTheGame) {
    KeyGame g(Device::Gamepad);
    g.Stick(0, 30000);
    g.Stick(0, 0);
    ASSERT_EQ(g.Focused(), "PlayBtn");
    bool card = true;
    g.keys.covered = [&card] { return card; };
    g.Stick(0, 30000);
    g.f.Step(1.0f);
    EXPECT_EQ(g.Focused(), "PlayBtn") << "neither the push nor its repeats moved the focus";
    g.Stick(0, 0);  // let go under the card
    card = false;
    g.f.Step(1.0f);
    EXPECT_EQ(g.Focused(), "PlayBtn") << "a stick let go under the card does not repeat after it";
    g.Stick(0, 30000);
    EXPECT_EQ(g.Focused(), "ClassicBtn");
}

}  // namespace
}  // namespace tp::testing
