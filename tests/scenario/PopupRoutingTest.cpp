// The popup routing from the real causes: the pause button, a prop at 0, the clock running out, a bomb going
// off and the end of a level. Each freezes the board, drops the selection, covers the board, plays its sound
// 0.15 s after opening (or none) and gives play back only through its close.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "board/BombEffect.h"
#include "board/GameTile.h"
#include "game_data/PlayerRecordStore.h"
#include "popups/Highlight.h"

namespace tp::testing {
namespace {
using namespace popup;

// Selects one tile (a face of its own, so nothing is removed) and returns it.
GameTile* SelectOneTile(GameFixture& f, int32_t column, int32_t row) {
    f.SetAllFacesDistinct();
    f.TapCell(column, row);
    GameTile* tile = f.Tile(column, row);
    // The null check comes first, so a missing tile is reported as a failure instead of crashing.
    // These are non-fatal checks, so the function still returns and the caller can receive null.
    EXPECT_TRUE(tile && tile->IsSelected());
    EXPECT_EQ(f.board().selectList.size(), 1u);
    return tile;
}

// Checks the state that an open panel must leave behind. The board's selection list and the tile's
// own flag are separate pieces of state, so an emptied list alone does not prove that the tile was
// deselected. A null wasSelected skips the tile check. The pointer is dereferenced after the panel
// has opened, so the tile must still exist then.
void ExpectFrozen(GameFixture& f, GameTile* wasSelected) {
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_TRUE(f.board().selectList.empty());
    if (wasSelected) {
        EXPECT_FALSE(wasSelected->IsSelected());
    }
    EXPECT_FALSE(f.board().timeCountDownHandle.Running());
    EXPECT_FALSE(f.board().hintCountDownHandle.Running());
    EXPECT_TRUE(CoverShown(f));
}

// ---------------------------------------------------------------- pause button

TEST(PopupRouting, ThePauseButtonFreezesTheBoardSilentlyUntilThePanelCloses) {
    GameFixture f;
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    GameUI& ui = Ui(f);
    ASSERT_EQ(f.gd().currentGameState, GameState::normal);
    GameTile* selected = SelectOneTile(f, 1, 1);
    // Read before the tap, so the later comparison also catches a tick lost while the panel is
    // opening.
    const int32_t timeLeft = f.gd().currentLevelTime;

    GameObject* pauseBtn = f.engine().FindObject("PauseBtn");
    ASSERT_NE(pauseBtn, nullptr);
    // SoundsSince keeps sounds stamped at or after its start time, so starting exactly at the
    // current time would let in a sound of the selecting frame. The extra 0.0001 s excludes that
    // frame, yet is far shorter than a frame of 1/60 s, so the sound of the tap itself is still
    // counted.
    const double tapped = f.engine().time() + 1e-4;  // after the frame that selected
    TapObject(f, pauseBtn);  // the HUD forwards by name: the board runs it on this frame's invoke pass
    ASSERT_TRUE(Shown(ui.gamePausePanel));
    EXPECT_EQ(OpenPanels(f).size(), 1u);
    ExpectFrozen(f, selected);

    // The clock stands still and nothing is heard while the panel is open; taps on the board do nothing.
    f.Step(3.0f);
    EXPECT_EQ(f.gd().currentLevelTime, timeLeft);
    // The loop accepts any number of clicks, including none, and fails on any other name. It
    // therefore also holds where no sound is recorded, and this test needs no check for built
    // assets.
    for (const std::string& s : SoundsSince(f, tapped)) EXPECT_EQ(s, "buttonClick");
    // The faces are still all distinct, so a tap that got through would leave a tile in selectList
    // rather than remove a pair.
    f.TapCell(2, 1);
    EXPECT_TRUE(f.board().selectList.empty());

    // The cover takes taps meant for the HUD under it: the prop buttons do nothing.
    const int32_t shuffles = f.gd().currentPlayerData.shuffle();
    TapObject(f, ui.shuffleBtnObj);
    f.Step(0.1f);
    EXPECT_EQ(f.gd().currentPlayerData.shuffle(), shuffles);

    // Closing: the cover goes once the pop-out has finished.
    ui.gamePausePanel->Close();
    // The two steps bracket the pop-out: 0.3 s after Close the cover must still be there, and at
    // 0.45 s both panel and cover must be gone. A pop-out shorter than 0.3 s or longer than 0.45 s
    // fails here.
    f.Step(0.3f);
    EXPECT_TRUE(CoverShown(f));
    f.Step(0.15f);
    EXPECT_FALSE(Shown(ui.gamePausePanel));
    EXPECT_FALSE(CoverShown(f));
}

TEST(PopupRouting, AShortInputPausePendingWhenAPanelOpensDoesNotUnfreezeTheBoard) {
    GameFixture f;
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    // The short pause has 0.5 s left when the panel opens at 0.2 s, so its end falls inside the
    // 1.0 s step below. If that end put the state back to normal regardless of the panel, the
    // board would be playable under an open popup.
    f.board().PauseForWhile(0.7f);  // as after a removal on a moving level
    f.Step(0.2f);
    f.board().OpenPopUp(PopUpType::pause);
    f.Step(1.0f);  // well past the end of the short pause
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    // Tests the refusal of input as well as the state value, since a tap that selected a tile
    // would show up in the list.
    f.TapCell(1, 1);
    EXPECT_TRUE(f.board().selectList.empty());
}

// ---------------------------------------------------------------- a prop at 0, during a burning bomb

TEST(PopupRouting, APropAtZeroOpensTheRewardPanelOverItsHighlightedButtonAndFreezesTheBomb) {
    GameFixture f;
    f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(6, 6, /*bombs=*/1));
    f.Enter(GameMode::Classic, kPlayLevel);
    GameUI& ui = Ui(f);
    BoardController& board = f.board();
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(board.bombTileList.size(), 1u);
    BombEffect* bomb = board.bombTileList[0]->bombEffect;
    // Lets the fuse start burning, so that the later checks stop and resume a countdown that was
    // really running.
    f.Step(1.0f);
    ASSERT_TRUE(bomb->countDownHandle.Running());
    // With none left, the tap on the shuffle button has to ask for the reward panel instead of
    // shuffling the board.
    f.gd().currentPlayerData.shuffle(0);
    ui.UpdateShuffleTx();
    GameTile* selected = SelectOneTile(f, 1, 1);

    const double tapped = f.engine().time() + 1e-4;  // after the frame that selected
    TapObject(f, ui.shuffleBtnObj);
    ASSERT_TRUE(Shown(ui.getPropRewardPanel));
    ExpectFrozen(f, selected);
    // The interface holds this panel as a plain PopUp, so the cast is needed to reach the reward
    // type and its three contents. It gives null if the object is of another class, which the next
    // line turns into a fatal failure.
    auto* reward = dynamic_cast<GetPropRewardPanel*>(ui.getPropRewardPanel);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->rewardType, RewardType::shuffle);
    EXPECT_TRUE(Shown(reward->shuffleContent));
    EXPECT_FALSE(Shown(reward->hintContent));
    EXPECT_FALSE(Shown(reward->switchContent));
    EXPECT_TRUE(IsHighlighted(ui.shuffleBtnObj));
    EXPECT_FALSE(IsHighlighted(ui.hintBtnObj));
    // Opening the panel must not grant the prop, so the count is still 0.
    EXPECT_EQ(f.gd().currentPlayerData.shuffle(), 0);

    // The bomb stands still while the panel is open.
    const float fuse = bomb->time;
    f.Step(2.0f);
    EXPECT_FALSE(bomb->countDownHandle.Running());
    EXPECT_EQ(bomb->time, fuse);
    for (const std::string& s : SoundsSince(f, tapped)) EXPECT_EQ(s, "buttonClick");

    // The close button: after the pop-out the highlight goes, the bomb burns on from where it stood and the
    // board is in play again.
    GameObject* close = ui.getPropRewardPanel->gameObject()->Find("CloseBtn");
    ASSERT_NE(close, nullptr);
    TapObject(f, close);
    // TapObject has already stepped one frame, so this check falls about 0.22 s after the tap,
    // while the pop-out is still running and play must not have resumed. The next step brings it
    // to about 0.47 s, when everything has to be restored.
    f.Step(0.2f);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    f.Step(0.25f);
    EXPECT_FALSE(Shown(ui.getPropRewardPanel));
    EXPECT_FALSE(CoverShown(f));
    EXPECT_FALSE(IsHighlighted(ui.shuffleBtnObj));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_TRUE(board.timeCountDownHandle.Running());
    EXPECT_TRUE(board.hintCountDownHandle.Running());
    // The board's own countdowns are checked as soon as play is back, but the bomb is given one
    // more frame to start its countdown again.
    f.headless().StepFrame(kDt);
    EXPECT_TRUE(bomb->countDownHandle.Running());
    // The bomb's time counts upwards. If it stood at 1.0 when the panel opened, it must now be
    // within 0.11 of 1.0 and, a second later, within 0.15 of 2.0. A restarted fuse or one that
    // burned on behind the panel would miss these ranges.
    EXPECT_NEAR(bomb->time, fuse, 0.11f);
    f.Step(1.0f);
    EXPECT_NEAR(bomb->time, fuse + 1.0f, 0.15f);
}

// ---------------------------------------------------------------- the clock runs out

TEST(PopupRouting, TimeUpOpensItsPanelAndPlaysLoseAMomentLater) {
    // The test demands a recorded "lose". Without built sounds SoundTime would return -1 and the
    // fatal check on it would fail for a reason unrelated to routing.
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "no built sounds";
    GameFixture f;
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    GameUI& ui = Ui(f);
    GameTile* selected = SelectOneTile(f, 2, 2);
    // Set after Enter, on the running level, so that the clock runs out well inside the 4 s wait
    // below.
    f.gd().currentLevelTime = 2;

    // Stepping one frame at a time stops on the first frame that shows the panel, so the engine
    // time read next is the opening time to within a frame.
    ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(ui.timeUpPanel); }, 4.0f, kDt));
    const double opened = f.engine().time();
    ExpectFrozen(f, selected);
    auto* timeUp = dynamic_cast<TimeUpPanel*>(ui.timeUpPanel);
    ASSERT_NE(timeUp, nullptr);
    EXPECT_TRUE(Shown(timeUp->watchVideoContent));
    EXPECT_FALSE(Shown(timeUp->restartContent));
    f.Step(0.3f);
    // The search starts one frame early in case the sound was timed from the frame before the
    // panel was noticed. SoundTime returns -1 when nothing matches, so a result of at least 0
    // means the sound was found.
    const double lose = SoundTime(f, "lose", opened - kDt);
    ASSERT_GE(lose, 0);
    // The tolerance is a little under two frames of 1/60 s, which leaves room for both the opening
    // and the sound to fall on frame boundaries.
    EXPECT_NEAR(lose - opened, 0.15, 0.03);
    EXPECT_LT(SoundTime(f, "win", opened - kDt), 0);

    // Nothing returns to play while it stays open.
    f.Step(5.0f);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_TRUE(Shown(ui.timeUpPanel));
}

// ---------------------------------------------------------------- a bomb goes off

TEST(PopupRouting, AnExplodingBombOpensItsPanelAndPlaysLose) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "no built sounds";
    GameFixture f;
    f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(6, 6, /*bombs=*/1));
    f.Enter(GameMode::Classic, kPlayLevel);
    GameUI& ui = Ui(f);
    // Lowers the limit of the level in play to 2, so the bomb goes off before the 4 s wait ends.
    f.gd().currentLvBombTime = 2;
    GameTile* selected = SelectOneTile(f, 1, 1);

    ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(ui.bombExplodePanel); }, 4.0f, kDt));
    const double opened = f.engine().time();
    ExpectFrozen(f, selected);
    // The bomb must have left the board's list by the time the panel is shown.
    EXPECT_TRUE(f.board().bombTileList.empty());
    f.Step(0.3f);
    const double lose = SoundTime(f, "lose", opened - kDt);
    ASSERT_GE(lose, 0);
    EXPECT_NEAR(lose - opened, 0.15, 0.03);
}

// ---------------------------------------------------------------- the end of a level

struct LastPairCase {
    const char* name;
    int32_t level;
    bool isSubmitRate;
    // Picks which of the panel's three contents is expected: gameComplete, rate or share.
    PopUpType view;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const LastPairCase& c, std::ostream* out) {
    *out << c.name;
}

class LastPair : public ::testing::TestWithParam<LastPairCase> {};

TEST_P(LastPair, OpensTheLevelCompletePanelInItsViewWithWin) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "no built sounds";
    const LastPairCase& c = GetParam();
    GameFixture f;
    f.SetLevel(GameMode::Classic, c.level, ClassicRecord(4, 4));
    // Has to be set before the last pair goes, because the view is chosen when the level ends.
    f.gd().currentPlayerData.isSubmitRate = c.isSubmitRate;
    f.Enter(GameMode::Classic, c.level);
    GameUI& ui = Ui(f);
    TapBothPairsAway(f);

    ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(ui.levelCompletePanel); }, 4.0f, kDt));
    const double opened = f.engine().time();
    LevelCompletePanel& panel = *ui.levelCompletePanel;
    // Comparing all three contents with the expected view also proves that the other two are
    // hidden, so two views shown at once would fail.
    EXPECT_EQ(Shown(panel.levelCompleteContent), c.view == PopUpType::gameComplete);
    EXPECT_EQ(Shown(panel.rateContent), c.view == PopUpType::rate);
    EXPECT_EQ(Shown(panel.shareContent), c.view == PopUpType::share);
    EXPECT_EQ(OpenPanels(f).size(), 1u);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_TRUE(CoverShown(f));
    // The two numbers differ on purpose while the panel is open. After level 5 the current index
    // is still 5, but the saved level is already 6.
    EXPECT_EQ(f.gd().currentLvIndex, c.level);  // the level just finished
    EXPECT_EQ(Helper::CurrentSaveLv(), c.level + 1);
    f.Step(0.3f);
    const double win = SoundTime(f, "win", opened - kDt);
    ASSERT_GE(win, 0);
    EXPECT_NEAR(win - opened, 0.15, 0.03);
}

// Classic asks for a rating at level 5; level 50 ends with the share view.
INSTANTIATE_TEST_SUITE_P(
    PopupRouting, LastPair,
    ::testing::Values(LastPairCase{"Summary", kPlayLevel, false, PopUpType::gameComplete},
                      LastPairCase{"RatingAtFive", 5, false, PopUpType::rate},
                      LastPairCase{"RatedAtFive", 5, true, PopUpType::gameComplete},
                      LastPairCase{"ShareAtFifty", 50, false, PopUpType::share}),
    [](const ::testing::TestParamInfo<LastPairCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- which end-of-level view

struct EndCase {
    const char* name;
    GameMode mode;
    int32_t level;
    bool isSubmitRate;
    PopUpType view;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class EndOfLevelView : public ::testing::TestWithParam<EndCase> {};

// Checks the choice of view without playing the level. A level past the tutorials is entered, then
// its index and the rating flag are overwritten and the panel is opened directly. This lets a case
// such as level 150 use the same small setup as level 2.
TEST_P(EndOfLevelView, IsChosenByModeLevelAndRating) {
    const EndCase& c = GetParam();
    GameFixture f;
    f.SetLevel(c.mode, kPlayLevel, c.mode == GameMode::Link ? LinkRecord() : ClassicRecord());
    f.Enter(c.mode, kPlayLevel);
    // Must come after Enter and before ShowLevelCompletePanel: the board was set up for level 6,
    // and the end-of-level choice has to see the case's number.
    f.gd().currentLvIndex = c.level;
    f.gd().currentPlayerData.isSubmitRate = c.isSubmitRate;
    f.board().ShowLevelCompletePanel();
    LevelCompletePanel& panel = *Ui(f).levelCompletePanel;
    ASSERT_TRUE(Shown(&panel));
    EXPECT_EQ(Shown(panel.levelCompleteContent), c.view == PopUpType::gameComplete);
    EXPECT_EQ(Shown(panel.rateContent), c.view == PopUpType::rate);
    EXPECT_EQ(Shown(panel.shareContent), c.view == PopUpType::share);
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
}

// Link asks for a rating at level 2 and Classic at level 5, unless one was already given; Link 5
// and Classic 2 show that the levels are not shared between modes. Levels 50, 100 and 150 give the
// share view, with Classic 100 doing so even when rated, while 49 and 51 guard both sides of the
// boundary.
INSTANTIATE_TEST_SUITE_P(
    PopupRouting, EndOfLevelView,
    ::testing::Values(EndCase{"Link2Unrated", GameMode::Link, 2, false, PopUpType::rate},
                      EndCase{"Link2Rated", GameMode::Link, 2, true, PopUpType::gameComplete},
                      EndCase{"Link5", GameMode::Link, 5, false, PopUpType::gameComplete},
                      EndCase{"Classic2", GameMode::Classic, 2, false, PopUpType::gameComplete},
                      EndCase{"Classic5Unrated", GameMode::Classic, 5, false, PopUpType::rate},
                      EndCase{"Classic5Rated", GameMode::Classic, 5, true, PopUpType::gameComplete},
                      EndCase{"Link50", GameMode::Link, 50, false, PopUpType::share},
                      EndCase{"Classic100", GameMode::Classic, 100, true, PopUpType::share},
                      EndCase{"Link150", GameMode::Link, 150, false, PopUpType::share},
                      EndCase{"Link49", GameMode::Link, 49, false, PopUpType::gameComplete},
                      EndCase{"Classic51", GameMode::Classic, 51, false, PopUpType::gameComplete}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- sound per popup type

struct SoundCase {
    const char* name;
    PopUpType type;
    const char* sound;  // nullptr: none
};

void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

class PopupSound : public ::testing::TestWithParam<SoundCase> {};

// Checks the delay from both sides: silence up to 0.13 s, then exactly one sound by 0.63 s,
// stamped within 0.02 s of 0.15 s after opening. Types without a sound must stay silent for the
// whole time.
TEST_P(PopupSound, PlaysOnceAFifteenthOfASecondLaterOrNotAtAll) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "no built sounds";
    const SoundCase& c = GetParam();
    GameFixture f;
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    const double opened = f.engine().time();
    PopUp* panel = f.board().OpenPopUp(c.type);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Shown(panel));
    // Compares the whole list, so it proves both that the returned panel is the one showing and
    // that no other is open.
    EXPECT_EQ(OpenPanels(f), std::vector<PopUp*>{panel});
    f.Step(0.13f);
    EXPECT_TRUE(SoundsSince(f, opened).empty());
    f.Step(0.5f);
    const std::vector<std::string> heard = SoundsSince(f, opened);
    // Must be tested before the name is used, because building a std::string from a null pointer
    // is undefined behaviour.
    if (c.sound) {
        ASSERT_EQ(heard, std::vector<std::string>{c.sound});
        EXPECT_NEAR(SoundTime(f, c.sound, opened) - opened, 0.15, 0.02);
    } else {
        EXPECT_TRUE(heard.empty());
    }
}

// The three end-of-level views share one panel and the sound "win", the two ways of losing play
// "lose", and the panels that merely interrupt play are silent.
INSTANTIATE_TEST_SUITE_P(PopupRouting, PopupSound,
                         ::testing::Values(SoundCase{"GameComplete", PopUpType::gameComplete, "win"},
                                           SoundCase{"Rate", PopUpType::rate, "win"},
                                           SoundCase{"Share", PopUpType::share, "win"},
                                           SoundCase{"BombExplode", PopUpType::bombExplode, "lose"},
                                           SoundCase{"TimeUp", PopUpType::timeUp, "lose"},
                                           SoundCase{"Pause", PopUpType::pause, nullptr},
                                           SoundCase{"GetPropReward", PopUpType::getPropReward, nullptr}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- close actions and the cover

TEST(PopupRouting, EveryOpeningAddsOneCoverCloseThatRunsOnceAfterThePopOut) {
    GameFixture f;
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    GameUI& ui = Ui(f);
    PopUp* panel = f.board().OpenPopUp(PopUpType::bombExplode);
    ASSERT_EQ(panel, ui.bombExplodePanel);
    // The single entry is what takes the cover away again, so a second one would mean that one
    // opening had registered its close twice.
    EXPECT_EQ(panel->closeAct.size(), 1u);
    // The cover fades in over 0.4 s to its layout colour.
    Image* cover = ui.blackConver->gameObject()->GetComponent<Image>();
    EXPECT_EQ(cover->color.a, 0.0f);
    // Slightly longer than the fade, so the colour has reached its exact final value and can be
    // compared for equality.
    f.Step(0.45f);
    EXPECT_EQ(cover->color, ui.blackConver->coverColor);
    EXPECT_GT(cover->color.a, 0.5f);

    // Two taps on close during the pop-out.
    panel->Close();
    f.Step(0.1f);
    panel->Close();
    f.Step(0.6f);
    EXPECT_FALSE(Shown(panel));
    EXPECT_FALSE(CoverShown(f));
    EXPECT_EQ(cover->color.a, 0.0f);
    // An action left in the list would run again at the next closing, on top of the one added by
    // the next opening.
    EXPECT_TRUE(panel->closeAct.empty());
}

// ---------------------------------------------------------------- home

TEST(PopupRouting, HomeFromThePausePanelSavesTheLevelBeingPlayedAndShowsTheMenu) {
    GameFixture f;
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    GameUI& ui = Ui(f);
    TapObject(f, f.engine().FindObject("PauseBtn"));
    ASSERT_TRUE(Shown(ui.gamePausePanel));
    // Longer than kPopIn, so the panel is at full size and the button in its final place when the
    // tap is aimed at it.
    f.Step(0.5f);
    GameObject* home = ui.gamePausePanel->gameObject()->Find("HomeBtn");
    ASSERT_NE(home, nullptr);
    // Steps a single frame, so the checks below demand that home hides the panel and cover at
    // once, unlike Close, which waits for the pop-out.
    TapObject(f, home);
    EXPECT_FALSE(Shown(ui.gamePausePanel));
    EXPECT_FALSE(CoverShown(f));
    EXPECT_FALSE(Shown(ui.gameSceneObj));
    EXPECT_TRUE(Shown(ui.mainSceneObj));
    // Reads the object's own flag, since activeInHierarchy would also be false if just a parent
    // were hidden.
    EXPECT_FALSE(ui.tileContainer->gameObject()->activeSelf());
    EXPECT_TRUE(f.board().tileArr.empty());
    // A fresh store over the same preferences and data folder reads back what was really saved,
    // not the record still held in memory. It must give level 6, the one being played.
    PlayerRecordStore store(f.headless().preferences(), f.headless().dataDir(), [](const std::string&) {});
    EXPECT_EQ(store.Load().lv(), kPlayLevel);
}

}  // namespace
}  // namespace tp::testing
