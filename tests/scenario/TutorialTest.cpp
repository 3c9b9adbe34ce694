// The tutorials of levels 1 to 4 played through real taps: the guided matches of level 1 in both modes and
// the prop-button tutorials of levels 2 to 4, with the cover, the hand and the lifting above the cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/Highlight.h"
#include "popups/Panels.h"
#include "scenario/PopupSupport.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"

namespace tp::testing {
namespace {

using popup::ClassicRecord;
using popup::LinkRecord;
using popup::Shown;
using popup::TapObject;

GameTutorial& Tutorial(GameFixture& f) {
    return *f.gd().gameTutorial;
}

// Gives null both for a null object and for an object without a GameTile. FaceLayer uses the
// result unchecked, so it must be handed a real tile.
GameTile* TileOf(GameObject* o) {
    return o ? o->GetComponent<GameTile>() : nullptr;
}

// Turns the object into its column and row, so the tap goes through the board like a player's and
// not straight to the tile.
void TapTile(GameFixture& f, GameObject* o) {
    GameTile* t = TileOf(o);
    ASSERT_NE(t, nullptr);
    f.TapCell(t->column, t->row);
}

// A tile that is neither marked nor pointed at.
GameTile* UnmarkedTile(GameFixture& f) {
    // Both signs are checked, the TutorialClickObj mark and the list of targets, because a tile
    // with either one would not prove that stray taps are ignored.
    const auto& targets = Tutorial(f).needClickObjs;
    for (GameTile* t : f.board().tileArr)
        if (t && !t->gameObject()->GetComponent<TutorialClickObj>() &&
            std::find(targets.begin(), targets.end(), t->gameObject()) == targets.end())
            return t;
    // Reached when each tile left is marked or a target; callers assert on it before they tap.
    return nullptr;
}

// A cover that does not exist counts as not active, so the checks after a tutorial hold in both
// cases.
bool CoverActive(GameFixture& f) {
    return Tutorial(f).blackConvert && Tutorial(f).blackConvert->gameObject()->activeSelf();
}

// The drawing layer of a tile's face, which the tutorial lifts.
std::string FaceLayer(GameObject* tile) {
    return TileOf(tile)->tileSprite->sortingLayer;
}

// Whether an interface element draws on the tutorial layer now (through its first canvas).
bool Lifted(GameObject* o) {
    // The layer name alone is not enough: a canvas that is disabled or does not override sorting
    // counts as not lifted, whatever layer it names.
    Canvas* c = o ? o->GetComponent<Canvas>() : nullptr;
    return c && c->enabled() && c->overrideSorting && c->sortingLayer == GameTutorial::TOTURIAL_LAYER;
}

// Compares world positions within 0.5 on x and y and leaves depth out. The hand must have finished
// gliding, so callers step past HAND_MOVE_TIME after a tap.
void ExpectHandOn(GameFixture& f, GameObject* target) {
    const Vec3 hand = Tutorial(f).handObj->transform().position();
    const Vec3 at = target->transform().position();
    EXPECT_NEAR(hand.x, at.x, 0.5f);
    EXPECT_NEAR(hand.y, at.y, 0.5f);
}

// ---------------------------------------------------------------- level 1

struct GuidedCase {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    GameMode mode;
    // How many matches the tutorial must lead through; after exactly this many, tutorial mode has
    // to be off.
    int matches;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of GuidedCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const GuidedCase& c, std::ostream* out) {
    *out << c.name;
}

class GuidedMatches : public ::testing::TestWithParam<GuidedCase> {};

TEST_P(GuidedMatches, LeadTapByTapAndStartTheTimersOnlyAfterTheLast) {
    const GuidedCase& c = GetParam();
    GameFixture f;
    // The record is set before entering, so the board has a known number of tiles: the count at
    // the end relies on 30 in Link and 16 in Classic.
    f.SetLevel(c.mode, 1, c.mode == GameMode::Link ? LinkRecord() : ClassicRecord(6, 6));
    f.Enter(c.mode, 1);
    GameTutorial& t = Tutorial(f);
    BoardController& board = f.board();
    const size_t setSize = static_cast<size_t>(board.SetSize());
    int32_t removed = 0;

    for (int m = 0; m < c.matches; ++m) {
        SCOPED_TRACE("guided match " + std::to_string(m + 1));
        ASSERT_TRUE(t.isTutorialMode);
        EXPECT_TRUE(CoverActive(f));
        // A copy, because the tutorial's own list may change as the taps go on, while these tiles
        // are checked again after the match.
        const std::vector<GameObject*> targets = t.needClickObjs;
        ASSERT_EQ(targets.size(), setSize);
        std::vector<GameObject*> matchable;
        for (GameTile* tile : board.GetMatchableTileList()) matchable.push_back(tile->gameObject());
        EXPECT_EQ(targets, matchable);  // in the order of the board's matchable set

        for (size_t i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE("tile " + std::to_string(i + 1));
            EXPECT_EQ(t.CurrentObj(), targets[i]);
            EXPECT_NE(targets[i]->GetComponent<TutorialClickObj>(), nullptr);
            EXPECT_EQ(FaceLayer(targets[i]), GameTutorial::TOTURIAL_LAYER);
            EXPECT_TRUE(t.IsHandShown());
            ExpectHandOn(f, targets[i]);
            // The hint countdown must stay still while the player is being led, however long each
            // tap takes.
            EXPECT_FALSE(board.hintCountDownHandle.Running());

            // A tap on a tile without the mark does nothing.
            GameTile* other = UnmarkedTile(f);
            ASSERT_NE(other, nullptr);
            // Copied before the stray tap and compared after it. From the second target on, the
            // earlier targets are already selected, so an empty list would be the wrong thing to
            // expect.
            const auto selectedBefore = board.selectList;
            f.TapCell(other->column, other->row);
            EXPECT_EQ(board.selectList, selectedBefore);
            EXPECT_FALSE(other->IsSelected());
            EXPECT_EQ(t.CurrentObj(), targets[i]);

            TapTile(f, targets[i]);
            // Left out after the last target: that tap completes the set, so there is no next tile
            // to glide to and the hand is hidden instead. The extra 0.05 s lets the glide end
            // before the position is read.
            if (i + 1 < targets.size()) {
                f.Step(GameTutorial::HAND_MOVE_TIME + 0.05f);
                EXPECT_TRUE(TileOf(targets[i])->IsSelected());
                ExpectHandOn(f, targets[i + 1]);  // the hand has glided on to the next tile
            }
        }
        // The last guided tap completed a real match; the lifted renderers went back.
        removed += static_cast<int32_t>(setSize);
        // Has to run before the 0.8 s step below, while the matched tiles are still shrinking and
        // can be looked at.
        for (GameObject* o : targets) {
            EXPECT_TRUE(TileOf(o)->isCleaning);
            EXPECT_EQ(FaceLayer(o), "Board");
        }
        EXPECT_FALSE(t.IsHandShown());
        f.Step(0.8f);  // the set shrinks away
        // The last match has no pause after it; what follows it is checked behind the loop.
        if (m + 1 < c.matches) {
            // Between guided matches tutorial mode stays on and no timer runs.
            EXPECT_TRUE(t.isTutorialMode);
            EXPECT_FALSE(board.hintCountDownHandle.Running());
            GameTile* other = UnmarkedTile(f);
            ASSERT_NE(other, nullptr);
            f.TapCell(other->column, other->row);
            // The completed set has left the selection, so here a stray tap must leave it empty.
            EXPECT_TRUE(board.selectList.empty());
            // With the 0.8 s above, this gives the tutorial 1.2 s to set up the next match, which
            // the top of the loop then expects to be ready.
            f.Step(0.4f);
        }
    }
    f.Step(0.2f);
    EXPECT_FALSE(t.isTutorialMode);
    EXPECT_FALSE(CoverActive(f));
    EXPECT_FALSE(t.IsHandShown());
    EXPECT_TRUE(board.hintCountDownHandle.Running());
    // With sets of three in Link and two in Classic, four matches leave 30 - 12 = 18 tiles and two
    // matches leave 16 - 4 = 12.
    EXPECT_EQ(f.gd().currentTileTotalCnt, (c.mode == GameMode::Link ? 30 : 16) - removed);

    // Play goes on normally: any tile may be tapped now.
    GameTile* any = nullptr;
    // Runs on without a break, so it ends with the last tile on the board that is not being
    // cleared away.
    for (GameTile* tile : board.tileArr)
        if (tile && !tile->isCleaning) any = tile;
    ASSERT_NE(any, nullptr);
    f.TapCell(any->column, any->row);
    EXPECT_TRUE(any->IsSelected());
}

INSTANTIATE_TEST_SUITE_P(Tutorial, GuidedMatches,
                         ::testing::Values(GuidedCase{"Link", GameMode::Link, 4},
                                           GuidedCase{"Classic", GameMode::Classic, 2}),
                         [](const ::testing::TestParamInfo<GuidedCase>& info) {
                             // Makes the test names end in Link or Classic instead of an index.
                             return std::string(info.param.name);
                         });

TEST(Tutorial, CoverSwallowsTapsOnTheHudDuringGuidedMatches) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 1, LinkRecord());
    f.Enter(GameMode::Link, 1);
    GameUI& ui = *f.gd().gameUI;
    GameObject* pause = f.engine().FindObject("PauseBtn");
    ASSERT_NE(pause, nullptr);
    // Aims at the pause button's own place on the screen; the cover lies in between and must take
    // the tap, so the pause panel stays shut.
    TapObject(f, pause);
    f.Step(0.5f);
    EXPECT_FALSE(Shown(ui.gamePausePanel));
    EXPECT_TRUE(Tutorial(f).isTutorialMode);
}

TEST(Tutorial, LeavingTheLevelEndsAGuidedMatch) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 1, LinkRecord());
    f.Enter(GameMode::Link, 1);
    // Fetched before leaving, while the match still waits for its first tap. An empty list would
    // throw here and fail the test.
    GameObject* first = Tutorial(f).needClickObjs.at(0);
    EXPECT_EQ(FaceLayer(first), GameTutorial::TOTURIAL_LAYER);
    f.gd().gameUI->HomeBtnClick(nullptr);
    f.Step(1.5f);
    EXPECT_FALSE(Tutorial(f).isTutorialMode);
    EXPECT_FALSE(Tutorial(f).IsHandShown());
    EXPECT_FALSE(CoverActive(f));

    // A later level plays without the tutorial's restrictions.
    f.SetLevel(GameMode::Link, 6, LinkRecord());
    // Level 6 lies beyond the levels with a tutorial, so a tile that cannot be selected here would
    // mean that marks or the mode were left over from level 1.
    f.Enter(GameMode::Link, 6);
    GameTile* tile = f.Tile(1, 1);
    f.TapCell(1, 1);
    EXPECT_TRUE(tile->IsSelected());
}

// ---------------------------------------------------------------- levels 2 to 4

struct ButtonCase {
    const char* name;
    GameMode mode;
    int32_t level;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

// Level 2 teaches the hint, level 3 the shuffle, and any other level falls to the switch button.
// CountOf makes the same choice, and the two must agree or the test would press one prop and count
// another.
GameObject* ButtonOf(GameFixture& f, int32_t level) {
    GameUI& ui = *f.gd().gameUI;
    return level == 2 ? ui.hintBtnObj : level == 3 ? ui.shuffleBtnObj : ui.switchBtnObj;
}

int32_t CountOf(GameFixture& f, int32_t level) {
    const PlayerData& r = f.gd().currentPlayerData;
    return level == 2 ? r.hint() : level == 3 ? r.shuffle() : r.switchSet();
}

// Sets all three counts to n. The tests call it before entering the level, so the tutorial meets
// the final counts.
void GiveProps(GameFixture& f, int32_t n) {
    PlayerData& r = f.gd().currentPlayerData;
    r.hint(n);
    r.shuffle(n);
    r.switchSet(n);
}

LevelUnitData RecordFor(GameMode mode) {
    return mode == GameMode::Link ? LinkRecord() : ClassicRecord(6, 6);
}

class ButtonTutorial : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTutorial, PointsAtTheButtonUntilItIsPressedOnce) {
    const ButtonCase& c = GetParam();
    GameFixture f;
    // Two of each prop: one press must leave exactly 1, which tells one use from none and from
    // two.
    GiveProps(f, 2);
    f.SetLevel(c.mode, c.level, RecordFor(c.mode));
    f.Enter(c.mode, c.level);
    GameTutorial& t = Tutorial(f);
    GameObject* button = ButtonOf(f, c.level);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(t.isTutorialMode);
    EXPECT_EQ(t.CurrentObj(), button);
    EXPECT_TRUE(t.IsHandShown());
    // The hand is turned half round when it points at a button.
    EXPECT_FLOAT_EQ(t.handObj->transform().localRotationZ, 180.0f);
    ExpectHandOn(f, button);
    EXPECT_TRUE(Lifted(button));
    EXPECT_TRUE(CoverActive(f));
    EXPECT_FALSE(f.board().hintCountDownHandle.Running());

    TapObject(f, button);
    f.Step(0.1f);
    EXPECT_EQ(CountOf(f, c.level), 1);  // the prop was used as usual
    EXPECT_FALSE(t.IsHandShown());
    EXPECT_FALSE(Lifted(button));
    // Only the hint's tutorial outlasts the press; for shuffle and switch the 0.1 s above must be
    // enough to end it.
    if (c.level == 2) {
        // The hint reveal: the set the hint shows is lifted above the cover for a second.
        EXPECT_TRUE(t.isTutorialMode);
        EXPECT_TRUE(CoverActive(f));
        // Kept as a copy, so the same tiles are checked while they are lifted and again after they
        // have gone back.
        const auto set = f.board().GetMatchableTileList();
        ASSERT_FALSE(set.empty());
        for (GameTile* tile : set) {
            EXPECT_EQ(tile->tileSprite->sortingLayer, GameTutorial::TOTURIAL_LAYER);
            EXPECT_NE(tile->gameObject()->GetComponent<TutorialClickObj>(), nullptr);
        }
        // Slightly longer than the one second of the reveal, so the tiles are back on their layer
        // and the mode has ended.
        f.Step(1.1f);
        for (GameTile* tile : set) EXPECT_EQ(tile->tileSprite->sortingLayer, "Board");
    }
    EXPECT_FALSE(t.isTutorialMode);
    EXPECT_FALSE(CoverActive(f));
    EXPECT_TRUE(f.board().hintCountDownHandle.Running());

    // Played again, the level teaches nothing: its prop has been pressed once.
    f.LeaveBoard();
    // The same fixture is used again, so the player's record of the press is still there; a new
    // one would start the tutorial afresh.
    f.Enter(c.mode, c.level);
    EXPECT_FALSE(Tutorial(f).isTutorialMode);
    EXPECT_FALSE(Tutorial(f).IsHandShown());
    EXPECT_TRUE(f.board().hintCountDownHandle.Running());
}

INSTANTIATE_TEST_SUITE_P(Tutorial, ButtonTutorial,
                         ::testing::Values(ButtonCase{"LinkHint", GameMode::Link, 2},
                                           ButtonCase{"ClassicHint", GameMode::Classic, 2},
                                           ButtonCase{"LinkShuffle", GameMode::Link, 3},
                                           ButtonCase{"ClassicShuffle", GameMode::Classic, 3},
                                           ButtonCase{"LinkSwitch", GameMode::Link, 4},
                                           ButtonCase{"ClassicSwitch", GameMode::Classic, 4}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Tutorial, SwitchSetUsedInLinkSkipsTheClassicSwitchTutorial) {
    GameFixture f;
    // One switch is still left on entering Classic, so the missing tutorial there comes from the
    // earlier press and not from an empty stock.
    GiveProps(f, 2);
    f.SetLevel(GameMode::Link, 4, LinkRecord());
    f.SetLevel(GameMode::Classic, 4, ClassicRecord(6, 6));
    f.Enter(GameMode::Link, 4);
    TapObject(f, f.gd().gameUI->switchBtnObj);
    f.Step(0.2f);
    ASSERT_FALSE(Tutorial(f).isTutorialMode);
    f.LeaveBoard();
    f.Enter(GameMode::Classic, 4);
    EXPECT_FALSE(Tutorial(f).isTutorialMode);
    EXPECT_TRUE(f.board().hintCountDownHandle.Running());
}

class NoHintsLeft : public ::testing::TestWithParam<bool> {};

// With the parameter, the hint button has been lifted and dropped by the reward panel once before, so the
// tutorial and the panel share the button's canvas.
TEST_P(NoHintsLeft, HintTutorialOpensTheRewardPanelAndStaysOnTheButton) {
    GameFixture f;
    // With no hint to spend, the press opens the reward panel instead, and such a press must not
    // count as the lesson learned.
    GiveProps(f, 0);
    if (GetParam()) {
        SetHighlight(f.gd().gameUI->hintBtnObj, true);
        SetHighlight(f.gd().gameUI->hintBtnObj, false);
    }
    f.SetLevel(GameMode::Link, 2, LinkRecord());
    f.Enter(GameMode::Link, 2);
    GameUI& ui = *f.gd().gameUI;
    GameTutorial& t = Tutorial(f);
    TapObject(f, ui.hintBtnObj);
    f.Step(0.5f);
    EXPECT_TRUE(Shown(ui.getPropRewardPanel));
    EXPECT_TRUE(t.isTutorialMode);
    EXPECT_EQ(t.CurrentObj(), ui.hintBtnObj);
    EXPECT_TRUE(t.IsHandShown());

    ui.getPropRewardPanel->Close();
    f.Step(1.0f);
    EXPECT_FALSE(Shown(ui.getPropRewardPanel));
    // Still pointing at the hint button, still lifted above the tutorial's cover.
    EXPECT_TRUE(t.isTutorialMode);
    EXPECT_EQ(t.CurrentObj(), ui.hintBtnObj);
    // The panel has dropped its own highlight on closing. The tutorial's lift of the same button
    // must outlive that, or the button would sink under the cover and could not be pressed.
    EXPECT_TRUE(Lifted(ui.hintBtnObj));
    EXPECT_TRUE(CoverActive(f));

    // With a hint to spend, the press now finishes the tutorial.
    f.gd().currentPlayerData.hint(1);
    TapObject(f, ui.hintBtnObj);
    // Long enough for the second of the hint reveal, after which the mode has to be off.
    f.Step(1.3f);
    EXPECT_FALSE(t.isTutorialMode);
    EXPECT_EQ(f.gd().currentPlayerData.hint(), 0);
    EXPECT_FALSE(Lifted(ui.hintBtnObj));
}

// Runs the test twice, with false for an untouched button and with true for one highlighted
// before.
INSTANTIATE_TEST_SUITE_P(Tutorial, NoHintsLeft, ::testing::Bool());

TEST(Tutorial, ButtonThatHadItsOwnCanvasGetsItsSettingsBack) {
    GameFixture f;
    GiveProps(f, 2);
    GameObject* button = f.gd().gameUI->shuffleBtnObj;
    auto* own = button->AddComponent<Canvas>();
    // These values differ from those of a lifted canvas, which overrides sorting on the tutorial
    // layer, so finding them again at the end shows that they were put back.
    own->overrideSorting = false;
    own->sortingLayer = "UI";
    own->sortingOrder = 7;
    f.SetLevel(GameMode::Link, 3, LinkRecord());
    f.Enter(GameMode::Link, 3);
    EXPECT_TRUE(Lifted(button));
    TapObject(f, button);
    f.Step(0.2f);
    EXPECT_FALSE(Tutorial(f).isTutorialMode);
    // The same pointer shows that the tutorial borrowed the canvas and neither removed nor
    // replaced it.
    EXPECT_EQ(button->GetComponent<Canvas>(), own);
    EXPECT_FALSE(own->overrideSorting);
    EXPECT_EQ(own->sortingLayer, "UI");
    EXPECT_EQ(own->sortingOrder, 7);
}

TEST(Tutorial, EmptyListFinishesAtOnce) {
    GameFixture f;
    GameTutorial& t = Tutorial(f);
    f.SetLevel(GameMode::Link, 6, LinkRecord());
    f.Enter(GameMode::Link, 6);
    int finished = 0;
    t.needClickObjs.clear();
    // No frame is stepped between this call and the check, so the callback has to run before the
    // call returns, and just once. With an empty list there is no tap that could trigger it later.
    t.StartTutorilalObj([&finished] { ++finished; }, false, true, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t.IsHandShown());
}

}  // namespace
}  // namespace tp::testing
