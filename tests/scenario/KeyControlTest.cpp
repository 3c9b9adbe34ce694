// The keys and gamepad buttons through the front end's own path: SDL events handed to the KeyControl that
// both front ends wire (app/frontend/Keys.h), drawing through the engine's draw hook as a front end does, on
// the main menu, a board and a panel; a key never acts past a cover; the focus ring follows its target and
// costs no frame while still.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KeyGame.h"
#include "board/GameTile.h"
#include "screens/GameTutorial.h"
#include "screens/MainSceneUI.h"

namespace tp::testing {
namespace {
using namespace popup;

class OnEachDevice : public ::testing::TestWithParam<Device> {};

TEST_P(OnEachDevice, TheMainMenuIsWalkedAndClassicPressed) {
    KeyGame g(GetParam());
    EXPECT_FALSE(g.keys.ring().shown()) << "no ring before a key";
    g.Move(KeyFocus::Direction::Down);
    ASSERT_EQ(g.Focused(), "PlayBtn") << "the first key shows the focus on the first control, top left";
    g.Frame();
    EXPECT_TRUE(g.RingAround(WorldRectOf(g.f.engine().FindObject("PlayBtn"))));
    g.Move(KeyFocus::Direction::Down);
    ASSERT_EQ(g.Focused(), "ClassicBtn");
    g.Frame();
    EXPECT_TRUE(g.RingAround(WorldRectOf(g.f.engine().FindObject("ClassicBtn"))));
    g.Move(KeyFocus::Direction::Down);  // the bottom row
    g.Move(KeyFocus::Direction::Up);
    EXPECT_EQ(g.Focused(), "ClassicBtn");
    g.Press();
    g.f.Step(1.0f);
    EXPECT_FALSE(g.f.engine().FindObject("MainMenu")->activeSelf());
    EXPECT_EQ(g.f.gd().gameMode, GameMode::Classic) << "the key pressed Classic, as a tap on it would";
    EXPECT_FALSE(g.keys.ring().shown()) << "the ring went with the menu";
}

TEST_P(OnEachDevice, BackPausesAndThePanelIsWalkedAndResumed) {
    KeyGame g(GetParam());
    g.f.Enter(GameMode::Link, kPlayLevel);
    g.Back();
    g.f.Step(kPopIn);
    ASSERT_TRUE(Shown(Ui(g.f).gamePausePanel));
    for (const KeyFocus::Target& t : g.keys.focus().Targets()) {
        ASSERT_NE(t.button.get(), nullptr) << "no tile under the pause panel's cover is focused";
        EXPECT_NE(t.button->gameObject()->name, "PauseBtn");
        EXPECT_NE(t.button->gameObject()->name, "ShuffleBtn");
    }
    ASSERT_TRUE(g.WalkTo(g.f.engine().FindObject("ResumeBtn")));
    g.Frame();
    EXPECT_TRUE(g.RingAround(WorldRectOf(g.f.engine().FindObject("ResumeBtn"))));
    g.Press();
    ASSERT_TRUE(g.f.headless().StepUntil([&] { return !Shown(Ui(g.f).gamePausePanel); }, 2.0f));
    EXPECT_FALSE(g.keys.ring().shown());
    g.f.Step(0.5f);
    EXPECT_EQ(g.f.gd().currentGameState, GameState::normal) << "Resume, pressed by key, took the game back";
}

TEST_P(OnEachDevice, ASetIsWalkedToAndJoinedOnTheBoard) {
    KeyGame g(GetParam());
    g.f.Enter(GameMode::Link, kPlayLevel);
    g.f.SetAllFacesDistinct();
    const int2 set[] = {{1, 2}, {2, 2}, {3, 2}};
    for (int2 c : set) g.f.SetFace(c.x, c.y, 7);
    for (int2 c : set) {
        GameTile* tile = g.f.Tile(c.x, c.y);
        ASSERT_TRUE(g.WalkTo(tile->gameObject())) << c.x << "," << c.y;
        g.Frame();
        const Vec3 at = tile->transform().position();
        const float half =
            static_cast<float>(g.f.board().tileSize) / 2 * g.f.board().transform().lossyScale().x;
        EXPECT_TRUE(g.RingAround({at.x - half + 1, at.y - half + 1, 2 * half - 2, 2 * half - 2}))
            << "the ring lies on the tile's cell";
        g.Press();
        g.Frame();
        g.Frame();
    }
    for (int2 c : set) {
        GameTile* tile = g.f.board().TileAt(c.x, c.y);
        EXPECT_TRUE(!tile || tile->isCleaning)
            << "the three taps by key joined the set at " << c.x << "," << c.y;
    }
    g.f.Step(1.0f);
    EXPECT_FALSE(g.keys.ring().shown()) << "the ring went with its tile";
}

INSTANTIATE_TEST_SUITE_P(KeyControl, OnEachDevice, ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const auto& info) {
                             return info.param == Device::Keyboard ? "Keys" : "Gamepad";
                         });

TEST(KeyControl, TheFirstKeyOnlyShowsTheFocusAndAClickHidesIt) {
    KeyGame g;
    g.Press();  // nothing focused yet: Enter only shows where the focus starts
    g.f.Step(1.0f);
    EXPECT_TRUE(g.f.engine().FindObject("MainMenu")->activeSelf()) << "the first Enter pressed nothing";
    EXPECT_EQ(g.Focused(), "PlayBtn");
    EXPECT_TRUE(g.keys.ring().shown());
    g.Click();
    g.Frame();
    EXPECT_FALSE(g.keys.ring().shown()) << "a click hides the ring";
    g.Move(KeyFocus::Direction::Down);
    EXPECT_EQ(g.Focused(), "PlayBtn") << "the first key after a click shows the focus where it was";
    EXPECT_TRUE(g.keys.ring().shown());
    // A held Enter presses once: the repeats that follow do nothing.
    g.Key(SDLK_RETURN);
    g.Key(SDLK_RETURN, 1);
    g.Key(SDLK_RETURN, 1);
    g.f.Step(1.0f);
    EXPECT_FALSE(g.f.engine().FindObject("MainMenu")->activeSelf());
    EXPECT_EQ(g.f.gd().gameMode, GameMode::Link);
}

TEST(KeyControl, AKeyNeverActsPastACover) {
    struct Case {
        const char* what;
        void (*open)(KeyGame&);  // puts a cover over what was focused
        const char* focusFirst;  // what the focus stood on before: a button's name or "tile"
        const char* main;        // the panel's main control, where the focus goes
    };
    const Case cases[] = {
        {"the rating panel over the main menu",
         [](KeyGame& g) { g.f.engine().FindObject("MainMenu")->GetComponent<MainSceneUI>()->RateBtnClick(); },
         "PlayBtn", "Star"},
        {"the pause panel, opened by a tap, over the board",
         [](KeyGame& g) { TapObject(g.f, Ui(g.f).pauseBtn->gameObject()); }, "tile", "ResumeBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyGame g;
        if (std::string(c.focusFirst) == "tile") {
            g.f.Enter(GameMode::Link, kPlayLevel);
            g.f.SetAllFacesDistinct();
            ASSERT_TRUE(g.WalkTo(g.f.Tile(2, 2)->gameObject()));
        } else {
            g.Move(KeyFocus::Direction::Down);
        }
        ASSERT_EQ(g.Focused(), c.focusFirst);
        c.open(g);
        g.f.Step(kPopIn);
        EXPECT_EQ(g.Focused(), c.main) << "the cover took the focus away, to the panel's main control";
        EXPECT_TRUE(g.keys.ring().shown());
        // Every key in every direction, then Enter: the focus stays on the panel, and what was under the
        // cover is untouched.
        for (int round = 0; round < 3; ++round)
            for (KeyFocus::Direction d : {KeyFocus::Direction::Up, KeyFocus::Direction::Left,
                                          KeyFocus::Direction::Down, KeyFocus::Direction::Right}) {
                g.Move(d);
                const std::string at = g.Focused();
                EXPECT_TRUE(at != "PlayBtn" && at != "ClassicBtn" && at != "tile" && at != "PauseBtn") << at;
            }
        if (std::string(c.focusFirst) == "tile") {
            g.Key(SDLK_ESCAPE);  // Back is the pause button, under the cover now
            g.f.Step(0.2f);
            EXPECT_TRUE(Shown(Ui(g.f).gamePausePanel))
                << "Escape did not reach the pause button past its panel";
            EXPECT_FALSE(g.f.Tile(2, 2)->IsSelected());
        } else {
            auto* menu = g.f.engine().FindObject("MainMenu")->GetComponent<MainSceneUI>();
            EXPECT_TRUE(Shown(menu->levelCompletePanel)) << "moving the focus pressed nothing";
            EXPECT_TRUE(Shown(menu->blackConver));
        }
    }
}

TEST(KeyControl, DuringAGuidedMatchOnlyTheTilesTheGuidePointsAtAreFocused) {
    KeyGame g;
    g.f.Enter(GameMode::Link, 1);
    g.f.Step(1.0f);
    size_t tiles = 0;
    for (const KeyFocus::Target& t : g.keys.focus().Targets()) {
        ASSERT_NE(t.tile.get(), nullptr) << "the guide's cover keeps " << t.button->gameObject()->name;
        EXPECT_NE(t.tile->GetComponent<TutorialClickObj>(), nullptr);
        ++tiles;
    }
    ASSERT_GT(tiles, 0u);
    g.Move(KeyFocus::Direction::Down);
    ASSERT_EQ(g.Focused(), "tile");
    GameTile* tile = g.keys.focus().Current()->tile->GetComponent<GameTile>();
    g.Press();
    g.Frame();
    g.Frame();
    EXPECT_TRUE(tile->IsSelected()) << "the key's tap went to the tile the guide points at";
}

// Classic with tiles gathering to the left after a removal: a 5 x 4 interior.
TEST(KeyControl, TheRingFollowsASlidingTileAndAStillRingCostsNoFrame) {
    KeyGame g;
    LevelUnitData level = ClassicRecord(7, 6);
    level.movement(1);
    level.maxAssetType(10);
    g.f.SetLevel(GameMode::Classic, 20, level);
    g.f.Enter(GameMode::Classic, 20);
    g.f.SetAllFacesDistinct();
    // Row 1: a pair, a gap, then the tile that slides left into the pair's place; row 4 keeps a pair.
    g.f.SetFace(1, 1, 5);
    g.f.SetFace(2, 1, 5);
    g.f.RemoveTile(3, 1);
    g.f.SetFace(1, 4, 6);
    g.f.SetFace(2, 4, 6);
    g.f.board().matchableTileList.clear();
    g.Frame();
    GameTile* slider = g.f.Tile(4, 1);
    ASSERT_TRUE(g.WalkTo(slider->gameObject()));
    g.Frame();
    g.Frame();
    const Engine::NextWork still = g.f.engine().NextDue();
    EXPECT_TRUE(still.seconds > 0 && !still.decorativeMotion)
        << "a still ring on a still board leaves the loop asleep until the next work";
    const float startX = g.keys.ring().outer().x;
    g.f.TapCell(1, 1);
    g.f.TapCell(2, 1);
    ASSERT_TRUE(g.f.Tile(1, 1)->isCleaning);
    g.f.Step(0.6f + 0.4f);  // the settle, then into the slide
    EXPECT_EQ(g.Focused(), "tile") << "the sliding tile keeps the focus";
    EXPECT_LT(g.keys.ring().outer().x, startX - 1) << "the ring moves with it";
    g.f.Step(1.0f);
    ASSERT_EQ(g.f.board().TileAt(1, 1), slider);
    const Vec3 at = slider->transform().position();
    const Rect ring = g.keys.ring().outer();
    EXPECT_NEAR(ring.x + ring.width / 2, at.x, 0.5f) << "the ring ends on the tile's new cell";
    EXPECT_NEAR(ring.y + ring.height / 2, at.y, 0.5f);
}

}  // namespace
}  // namespace tp::testing
