// The continue, pause and prop-reward panels through real taps on their buttons, with the recording ads
// stand-in: the test loads and shows the ad and delivers its events, as the ad network would.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "board/BoardOperations.h"
#include "board/BombEffect.h"
#include "board/GameTile.h"
#include "game_data/PlayerRecordStore.h"
#include "screens/GameTexts.h"
#include "services/AdManager.h"
#include "testing/RecordingServices.h"

namespace tp::testing {
namespace {
using namespace popup;

// Drives the time-up, bomb, pause and prop-reward panels by tapping their buttons, then checks the
// clock, the game state, the counts and the recorded ad calls. One game fixture and its recording
// ads service are shared by the helpers and each test. A usual run enters a level, loads an ad,
// brings a panel up, taps its button, delivers the ad's events and steps frames until the game has
// reacted. LoadAd has to come before the tap on an offer, because without a loaded ad the tap
// brings up the tip instead.
class PanelsTest : public ::testing::Test {
protected:
    GameFixture f;
    // Initialised from f, so it has to stay declared after it: members are constructed in the
    // order of their declaration.
    RecordingRewardedAds& ads = Recording<RecordingRewardedAds>(f.headless().services().ads);

    GameUI& ui() { return Ui(f); }
    // The cast reaches the fields of the concrete panel and gives null if the UI holds another
    // type there.
    TimeUpPanel* timeUp() { return dynamic_cast<TimeUpPanel*>(ui().timeUpPanel); }
    GamePausePanel* pause() { return dynamic_cast<GamePausePanel*>(ui().gamePausePanel); }
    GetPropRewardPanel* reward() { return dynamic_cast<GetPropRewardPanel*>(ui().getPropRewardPanel); }

    // The ad network has started and one ad is loaded.
    void LoadAd() {
        ads.FinishInitialize();  // only the first time
        f.headless().StepFrame(kDt);
        ASSERT_TRUE(ads.FinishLoad());
        f.headless().StepFrame(kDt);
        ASSERT_TRUE(ads.IsReady());
    }
    // The player watches the ad on screen and closes it; the close reaches the game on the next frame.
    void WatchAd() {
        ASSERT_TRUE(ads.FinishShow());
        ASSERT_TRUE(ads.CloseAd());
        f.headless().StepFrame(kDt);
    }
    int Shows() {
        int n = 0;
        // The comparison adds 1 for a matching call and 0 otherwise. The count runs over the whole
        // test, so a test interested in one step compares it with a value taken earlier.
        for (const ServiceCall& c : f.headless().calls().CallsOf("ads")) n += c.method == "Show";
        return n;
    }
    int Loads() {
        int n = 0;
        for (const ServiceCall& c : f.headless().calls().CallsOf("ads")) n += c.method == "Load";
        return n;
    }
    void Tap(PopUp* panel, const char* path) {
        // An ASSERT in a helper ends the helper, not the calling test: the failure is recorded and
        // the test runs on.
        GameObject* button = panel->gameObject()->Find(path);
        ASSERT_NE(button, nullptr) << path;
        // The tap goes to a world position, not to the button itself, so a hidden button has to be
        // caught here before the tap lands on whatever else is at that spot.
        ASSERT_TRUE(button->activeInHierarchy()) << path;
        // One frame is stepped with the tap, so checks made right after Tap already see the
        // button's immediate effect.
        TapObject(f, button);
    }
    // Counts the re-deals the board is asked for.
    int* CountReDeals() {
        auto* count = new int(0);
        // The fixture owns the counter, and both the returned pointer and the registered callback
        // refer to it. A second call in the same test would free the first counter and leave
        // earlier pointers dangling.
        reDeals_.reset(count);
        BoardController* board = &f.board();
        // The callback counts and then forwards to the board's real re-deal, so the level is still
        // dealt and the tests can check play afterwards. Register it before the tap that should
        // re-deal, or that deal goes uncounted.
        board->RegisterOperation(BoardOp::ReSetupTile, [board, count] {
            ++*count;
            board->ReSetupTile();
        });
        return count;
    }
    // Enters a Link level past the tutorials and lets its clock run out; the time-up panel is open and grown.
    void TimeUp(int32_t maxTime = 100) {
        // The continue is worked out from this full time; the default of 100 gives the 30 seconds
        // that several tests expect.
        f.gd().currentLevelMaxTime = maxTime;
        // With one second left the clock runs out well inside the four seconds allowed below.
        f.gd().currentLevelTime = 1;
        ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(ui().timeUpPanel); }, 4.0f, kDt));
        // Half a second is a little more than the 0.45 seconds of kPopIn, so the panel has its
        // full size before a button is tapped.
        f.Step(0.5f);
    }
    void EnterLink() {
        // The record is set before the level is entered, so that entering deals from it.
        f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
        f.Enter(GameMode::Link, kPlayLevel);
    }
    // A Link level whose clock ran out, continued once after an ad, and run out again: the time-up panel is
    // open a second time.
    void ContinueOnceAndRunOutAgain() {
        EnterLink();
        LoadAd();
        TimeUp();
        Tap(timeUp(), "WatchVideoContent/FreeBtn");
        WatchAd();
        f.Step(1.0f);
        // The second run-out has to start from running play; if the continue had not resumed the
        // game, TimeUp would find the first panel still up and prove nothing.
        ASSERT_EQ(f.gd().currentGameState, GameState::normal);
        TimeUp();
    }

private:
    std::unique_ptr<int> reDeals_;
};

// ---------------------------------------------------------------- time up

struct ReviveCase {
    int32_t maxTime;
    // The seconds on the clock once play has resumed.
    int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ReviveCase.
void PrintTo(const ReviveCase& c, std::ostream* out) {
    *out << "full time " << c.maxTime << " -> " << c.expected;
}

class TimeUpContinue : public PanelsTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(TimeUpContinue, SetsThirtyPercentOfTheFullTimeRoundedHalfToEvenAndPlaysOn) {
    EnterLink();
    LoadAd();
    TimeUp(GetParam().maxTime);
    ASSERT_TRUE(Shown(timeUp()->watchVideoContent));
    Tap(timeUp(), "WatchVideoContent/FreeBtn");
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(Shown(timeUp()));  // the ad is on screen; the panel waits for its close
    WatchAd();
    EXPECT_TRUE(f.gd().isCurrentLvRevive);
    // The close marks the level as continued at once, but the board stays paused for a moment
    // longer. The clock value is checked after a further quarter second, before a whole second can
    // have been counted off it.
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    f.Step(0.25f);
    EXPECT_EQ(f.gd().currentLevelTime, GetParam().expected);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_TRUE(f.board().timeCountDownHandle.Running());
    EXPECT_TRUE(f.board().hintCountDownHandle.Running());
    f.Step(0.3f);
    EXPECT_FALSE(Shown(timeUp()));
    EXPECT_FALSE(CoverShown(f));
    // The next ad started loading when this one closed.
    EXPECT_EQ(Loads(), 2);
}

// Thirty percent of 105 is 31.5 and gives 32, of 125 is 37.5 and gives 38, and of 155 is 46.5 and
// gives 46. The last is the one that tells half-to-even from plain half-up, which would give 47.
// The 58 case is 17.4 and rounds down to 17.
INSTANTIATE_TEST_SUITE_P(Panels, TimeUpContinue,
                         ::testing::Values(ReviveCase{100, 30}, ReviveCase{105, 32}, ReviveCase{58, 17},
                                           ReviveCase{125, 38}, ReviveCase{155, 46}));

TEST_F(PanelsTest, ASecondTimeUpAfterAContinueOffersRestartOnlyAndAGiveUpOffersTheContinueAgain) {
    ContinueOnceAndRunOutAgain();
    EXPECT_TRUE(Shown(timeUp()->restartContent));
    EXPECT_FALSE(Shown(timeUp()->watchVideoContent));
    int* reDeals = CountReDeals();
    Tap(timeUp(), "RestartContent/RestartBtn");
    f.Step(1.5f);
    EXPECT_EQ(*reDeals, 1);
    EXPECT_FALSE(Shown(timeUp()));
    EXPECT_FALSE(f.gd().isCurrentLvRevive);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    // The 1.5 seconds stepped since the tap may have taken a tick or two off the fresh clock,
    // hence the margin of 2.
    EXPECT_GE(f.gd().currentLevelTime, f.gd().currentLevelMaxTime - 2);  // dealt again with the full time

    // The restart cleared isCurrentLvRevive, so this run-out counts as the first of a new attempt
    // and offers the ad again.
    TimeUp();
    EXPECT_TRUE(Shown(timeUp()->watchVideoContent));
    EXPECT_FALSE(Shown(timeUp()->restartContent));
}

// After the one continue the time-up panel is laid out whole: a message in the continue's message row,
// Restart in the continue's row and Home in the give-up's, no row left blank; Home leaves for the menu.
TEST_F(PanelsTest, TheRestartOnlyViewFillsTheRowsOfTheContinueView) {
    ContinueOnceAndRunOutAgain();
    ASSERT_TRUE(Shown(timeUp()->restartContent));
    // Each entry pairs a child of the continue view with the child of the restart-only view that
    // has to sit at the same height.
    struct Row {
        const char* offer;
        const char* restartOnly;
    } rows[] = {{"Text", "Text"}, {"FreeBtn", "RestartBtn"}, {"NoThankBtn", "HomeBtn"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.restartOnly);
        // The continue view is hidden at this point, but its children can still be found and their
        // layout read.
        GameObject* offer = timeUp()->watchVideoContent->Find(r.offer);
        GameObject* shown = timeUp()->restartContent->Find(r.restartOnly);
        ASSERT_TRUE(offer && shown);
        EXPECT_TRUE(Shown(shown));
        EXPECT_FLOAT_EQ(shown->transform().localPosition.y, offer->transform().localPosition.y);
    }
    EXPECT_EQ(timeUp()->restartContent->Find("Text")->GetComponent<Text>()->text,
              GameTexts::Term(f.engine(), "TIME_UP_AGAIN_TEXT"));
    Tap(timeUp(), "RestartContent/HomeBtn");
    f.Step(0.5f);
    EXPECT_FALSE(Shown(timeUp()));
    EXPECT_FALSE(CoverShown(f));
    EXPECT_TRUE(Shown(ui().mainSceneObj));
}

TEST_F(PanelsTest, GiveUpTappedTwiceQuicklyReDealsOnceAndKeepsTheSavedLevel) {
    EnterLink();
    TimeUp();
    int* reDeals = CountReDeals();
    Tap(timeUp(), "WatchVideoContent/NoThankBtn");
    // The second tap comes one frame after the first, while the panel is still closing and its
    // button still active, which Tap itself asserts.
    Tap(timeUp(), "WatchVideoContent/NoThankBtn");
    f.Step(1.5f);
    EXPECT_EQ(*reDeals, 1);
    EXPECT_EQ(Helper::CurrentSaveLv(), kPlayLevel);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_FALSE(f.board().tileArr.empty());
}

TEST_F(PanelsTest, WithNoAdLoadedTheContinueShowsTheTipOnceAndTheBoardStaysFrozen) {
    EnterLink();
    TimeUp();
    // Read after the panel has opened, as the value the frozen clock must still show more than
    // three seconds later.
    const int32_t timeLeft = f.gd().currentLevelTime;
    Tap(timeUp(), "WatchVideoContent/FreeBtn");
    EXPECT_TRUE(ui().isShowingTip);
    EXPECT_TRUE(Shown(ui().tip));
    f.Step(0.3f);
    Tap(timeUp(), "WatchVideoContent/FreeBtn");           // the tip ignores a second request while shown
    // A tip that had started over would be close to zero scale one frame after the tap, so a scale
    // above one half shows that the first one is still running.
    EXPECT_GT(ui().tip->transform().localScale.x, 0.5f);  // not restarted from nothing
    EXPECT_EQ(Shows(), 0);
    f.Step(3.0f);
    EXPECT_TRUE(Shown(timeUp()));
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    EXPECT_EQ(f.gd().currentLevelTime, timeLeft);
    EXPECT_FALSE(f.gd().isCurrentLvRevive);
}

TEST_F(PanelsTest, AnAdThatFailsToShowStillGrantsTheContinueAndTheNextAdLoads) {
    EnterLink();
    LoadAd();
    TimeUp();
    // The outcome is scripted before the tap, since the tap is what asks for the show.
    ads.ScriptShow(false);
    const int loadsBefore = Loads();
    Tap(timeUp(), "WatchVideoContent/FreeBtn");
    // True here means that the show's result was delivered, not that the ad appeared. No CloseAd
    // follows, because no ad is on screen; the failure alone has to trigger the grant and the next
    // load.
    ASSERT_TRUE(ads.FinishShow());  // failed to show
    f.headless().StepFrame(kDt);
    EXPECT_EQ(Loads(), loadsBefore + 1);
    f.Step(0.3f);
    EXPECT_EQ(f.gd().currentLevelTime, 30);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
}

// ---------------------------------------------------------------- bomb exploded

class BombPanelTest : public PanelsTest {
protected:
    void Explode() {
        f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(6, 6, /*bombs=*/3));
        f.Enter(GameMode::Classic, kPlayLevel);
        // A short bomb time brings the explosion, and with it the panel, inside the four seconds
        // of StepUntil.
        f.gd().currentLvBombTime = 2;
        ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(ui().bombExplodePanel); }, 4.0f, kDt));
        f.Step(0.5f);
    }
};

TEST_F(BombPanelTest, TheContinueKeepsTheSecondsLeftAndNoBombComesAgain) {
    LoadAd();
    Explode();
    // There must be bombs left to place, or the zero expected after the continue would hold
    // without the continue doing anything.
    ASSERT_GT(f.gd().currentBombCnt, 0);
    const int32_t timeLeft = f.gd().currentLevelTime;
    const bool revive = f.gd().isCurrentLvRevive;
    Tap(ui().bombExplodePanel, "FreeBtn");
    WatchAd();
    f.Step(0.25f);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_EQ(f.gd().currentBombCnt, 0);
    EXPECT_EQ(f.gd().currentLevelTime, timeLeft);
    // Unlike the time-up continue, this one leaves the revive flag as it was.
    EXPECT_EQ(f.gd().isCurrentLvRevive, revive);
    EXPECT_TRUE(f.board().timeCountDownHandle.Running());
    f.Step(0.3f);
    EXPECT_FALSE(Shown(ui().bombExplodePanel));
    EXPECT_FALSE(CoverShown(f));
    // Play on: take a joinable pair away; no bomb is placed for the rest of the level.
    std::vector<GameTile*> pair = f.board().GetMatchableTileList();
    ASSERT_EQ(pair.size(), 2u);
    f.TapCell(pair[0]->column, pair[0]->row);
    f.TapCell(pair[1]->column, pair[1]->row);
    f.Step(3.0f);
    EXPECT_TRUE(f.board().bombTileList.empty());
    // About 3.3 to 3.6 seconds of play have passed since the clock restarted, which makes three
    // whole ticks and not yet a fourth.
    EXPECT_EQ(f.gd().currentLevelTime, timeLeft - 3);
}

TEST_F(BombPanelTest, GiveUpTappedTwiceReDealsOnceWithTheLevelsBombs) {
    Explode();
    int* reDeals = CountReDeals();
    Tap(ui().bombExplodePanel, "NoThankBtn");
    Tap(ui().bombExplodePanel, "NoThankBtn");
    f.Step(1.5f);
    EXPECT_EQ(*reDeals, 1);
    EXPECT_FALSE(Shown(ui().bombExplodePanel));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    // The fresh deal has its bombs again: giving up does not carry over the bomb-free play that a
    // continue grants.
    EXPECT_FALSE(f.board().bombTileList.empty());
}

// ---------------------------------------------------------------- an ad closed before its end

// The player closes the ad before its countdown's end: the ad has closed, so it counts. Each offer grants
// what it offers, closes, and play goes on; the next ad starts loading.
enum class Offer { TimeUp, Bomb, Prop };

void PrintTo(Offer o, std::ostream* out) {
    *out << (o == Offer::TimeUp ? "time up" : o == Offer::Bomb ? "bomb" : "prop reward");
}

// Derives from BombPanelTest to have Explode beside the helpers of PanelsTest, so one body can
// cover all three offers.
class AdClosedEarly : public BombPanelTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(AdClosedEarly, GrantsTheOfferClosesItAndPlaysOn) {
    PopUp* panel = nullptr;
    const char* button = nullptr;
    switch (GetParam()) {
        case Offer::TimeUp:
            EnterLink();
            LoadAd();
            TimeUp();
            panel = timeUp(), button = "WatchVideoContent/FreeBtn";
            break;
        case Offer::Bomb:
            LoadAd();
            Explode();
            panel = ui().bombExplodePanel, button = "FreeBtn";
            break;
        case Offer::Prop:
            EnterLink();
            LoadAd();
            // With no hints left, tapping the hint button opens the reward panel instead of using
            // a hint.
            f.gd().currentPlayerData.hint(0);
            TapObject(f, ui().hintBtnObj);
            f.Step(0.5f);
            panel = reward(), button = "GetRewardBtn";
            break;
    }
    // Taken after the setup, whose LoadAd has already recorded a load, so that the check below
    // sees just the one started by the close.
    const int loadsBefore = Loads();
    Tap(panel, button);
    ASSERT_TRUE(ads.FinishShow());
    ASSERT_TRUE(ads.CloseAdEarly());  // closed, never watched to its end
    f.headless().StepFrame(kDt);
    EXPECT_EQ(Loads(), loadsBefore + 1);
    f.Step(0.5f);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    switch (GetParam()) {
        case Offer::TimeUp:
            EXPECT_TRUE(f.gd().isCurrentLvRevive);
            // Thirty percent of the default full time of 100; half a second after the close no
            // tick has been taken off yet.
            EXPECT_EQ(f.gd().currentLevelTime, 30);
            break;
        case Offer::Bomb:
            EXPECT_EQ(f.gd().currentBombCnt, 0);
            break;
        case Offer::Prop:
            EXPECT_EQ(f.gd().currentPlayerData.hint(), 1);
            break;
    }
    f.Step(0.3f);
    EXPECT_FALSE(Shown(panel));
    EXPECT_FALSE(CoverShown(f));
}

INSTANTIATE_TEST_SUITE_P(Panels, AdClosedEarly, ::testing::Values(Offer::TimeUp, Offer::Bomb, Offer::Prop));

// ---------------------------------------------------------------- pause

TEST_F(PanelsTest, PauseOpensWithTheMarksOfTheSettingsThatAreOffAndTogglesFlipThem) {
    EnterLink();
    // The settings are mixed before the panel opens, so that a mark shown for the wrong setting,
    // or for all of them, is noticed. A visible close image means that the setting is off.
    f.gd().currentPlayerData.isMusicOn = false;
    f.gd().currentPlayerData.isSoundOn = true;
    f.gd().currentPlayerData.isShakeOn = true;
    TapObject(f, f.engine().FindObject("PauseBtn"));
    f.Step(0.5f);
    GamePausePanel* p = pause();
    EXPECT_FALSE(Shown(p->soundCloseImg));
    EXPECT_TRUE(Shown(p->musicCloseImg));
    EXPECT_FALSE(Shown(p->shakeCloseImg));

    Tap(p, "MusicBtn");
    EXPECT_TRUE(f.gd().currentPlayerData.isMusicOn);
    EXPECT_FALSE(Shown(p->musicCloseImg));
    Tap(p, "MusicBtn");
    EXPECT_FALSE(f.gd().currentPlayerData.isMusicOn);
    EXPECT_TRUE(Shown(p->musicCloseImg));

    // Sound off, then the app goes to the background: the background save keeps it.
    Tap(p, "SoundBtn");
    EXPECT_FALSE(f.gd().currentPlayerData.isSoundOn);
    EXPECT_TRUE(Shown(p->soundCloseImg));
    Tap(p, "ShakeBtn");
    EXPECT_FALSE(f.gd().currentPlayerData.isShakeOn);
    f.engine().SetApplicationPaused(true);
    // A second store over the same preferences and data directory reads back what was really
    // saved, not the record the running game holds in memory.
    PlayerRecordStore store(f.headless().preferences(), f.headless().dataDir(), [](const std::string&) {});
    const PlayerData saved = store.Load();
    EXPECT_FALSE(saved.isSoundOn);
    EXPECT_FALSE(saved.isShakeOn);
    // Music was switched on and then off again above, so the saved value is the last one, not the
    // first toggle.
    EXPECT_FALSE(saved.isMusicOn);
}

TEST_F(PanelsTest, ResumeRestartsTheClockFromTheSecondsLeftATenthOfASecondAfterTheTap) {
    f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(6, 6, /*bombs=*/1));
    f.Enter(GameMode::Classic, kPlayLevel);
    ASSERT_EQ(f.board().bombTileList.size(), 1u);
    BombEffect* bomb = f.board().bombTileList[0]->bombEffect;
    f.Step(1.0f);
    TapObject(f, f.engine().FindObject("PauseBtn"));
    // Read after the tap's frame, when the game is already paused; the three seconds that follow
    // must change nothing.
    const int32_t timeLeft = f.gd().currentLevelTime;
    const float fuse = bomb->time;
    f.Step(3.0f);
    EXPECT_EQ(f.gd().currentLevelTime, timeLeft);
    Tap(pause(), "ResumeBtn");
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    // Just past the tenth of a second after which play resumes.
    f.Step(0.12f);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_TRUE(f.board().timeCountDownHandle.Running());
    EXPECT_TRUE(f.board().hintCountDownHandle.Running());
    EXPECT_TRUE(bomb->countDownHandle.Running());
    // The fuse has run for a few frames since the resume, so it is compared with a tolerance,
    // while the clock in whole seconds has to match exactly.
    EXPECT_NEAR(bomb->time, fuse, 0.15f);
    EXPECT_EQ(f.gd().currentLevelTime, timeLeft);
    f.Step(0.4f);
    EXPECT_FALSE(Shown(pause()));
    EXPECT_FALSE(CoverShown(f));
    f.Step(1.0f);
    // The clock has now run for about 1.4 seconds since the resume, so exactly one second is gone.
    // It counts a full second from the resume and does not tick at once.
    EXPECT_EQ(f.gd().currentLevelTime, timeLeft - 1);
}

TEST_F(PanelsTest, RestartTappedTwiceQuicklyReDealsTheLevelOnce) {
    EnterLink();
    TapObject(f, f.engine().FindObject("PauseBtn"));
    f.Step(0.5f);
    int* reDeals = CountReDeals();
    Tap(pause(), "RestartBtn");
    Tap(pause(), "RestartBtn");
    f.Step(1.5f);
    EXPECT_EQ(*reDeals, 1);
    EXPECT_FALSE(Shown(pause()));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_GE(f.gd().currentLevelTime, f.gd().currentLevelMaxTime - 2);  // dealt again with the full time

    // The panel opens again with working buttons.
    TapObject(f, f.engine().FindObject("PauseBtn"));
    f.Step(0.5f);
    Tap(pause(), "RestartBtn");
    f.Step(1.5f);
    // The counter runs on from the first restart, so 2 means one deal for each opening of the
    // panel.
    EXPECT_EQ(*reDeals, 2);
}

// ---------------------------------------------------------------- prop reward

TEST_F(PanelsTest, AHintWatchedForShowsOnlyTheHintOfferAndCountsOneOnTheHud) {
    EnterLink();
    LoadAd();
    f.gd().currentPlayerData.hint(0);
    // The count was set directly on the record, so the label is refreshed by hand before its text
    // for zero hints is read.
    ui().UpdateHintTx();
    const std::string get = ui().hintPropTx->text;
    TapObject(f, ui().hintBtnObj);
    ASSERT_TRUE(Shown(reward()));
    EXPECT_TRUE(Shown(reward()->hintContent));
    EXPECT_FALSE(Shown(reward()->shuffleContent));
    EXPECT_FALSE(Shown(reward()->switchContent));
    f.Step(0.5f);
    const int32_t shuffles = f.gd().currentPlayerData.shuffle();
    Tap(reward(), "GetRewardBtn");
    WatchAd();
    EXPECT_EQ(f.gd().currentPlayerData.hint(), 1);
    EXPECT_EQ(ui().hintPropTx->text, "1");
    // The label had another text at zero hints, so the "1" above is the result of the grant and
    // not a leftover.
    EXPECT_NE(get, "1");
    EXPECT_EQ(f.gd().currentPlayerData.shuffle(), shuffles);
    f.Step(0.45f);
    EXPECT_FALSE(Shown(reward()));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_TRUE(f.board().timeCountDownHandle.Running());
}

// The offer's button tapped again while the ad is already on its way: no tip, one ad, one piece.
TEST_F(PanelsTest, ASecondTapOnTheOfferBeforeTheAdClosesShowsNoTipAndGrantsOnePiece) {
    EnterLink();
    LoadAd();
    f.gd().currentPlayerData.hint(0);
    TapObject(f, ui().hintBtnObj);
    f.Step(0.5f);
    Tap(reward(), "GetRewardBtn");
    // The ad is now on screen but not closed, which is the moment the second tap is aimed at.
    ASSERT_TRUE(ads.FinishShow());
    f.headless().StepFrame(kDt);
    Tap(reward(), "GetRewardBtn");
    EXPECT_FALSE(ui().isShowingTip);
    EXPECT_EQ(Shows(), 1);
    ASSERT_TRUE(ads.CloseAd());
    f.headless().StepFrame(kDt);
    EXPECT_EQ(f.gd().currentPlayerData.hint(), 1);
    f.Step(1.0f);
    // Checked again a second later, so that a late second grant from the extra tap would show.
    EXPECT_EQ(f.gd().currentPlayerData.hint(), 1);
}

// The revenue of a watched ad may be reported after its close, when the next ad is already loading.
TEST_F(PanelsTest, RevenueReportedAfterTheAdClosedIsCounted) {
    EnterLink();
    LoadAd();
    TimeUp();
    Tap(timeUp(), "WatchVideoContent/FreeBtn");
    WatchAd();
    // WatchAd has already stepped the frame that handles the close and starts the next load, so
    // this payment arrives late; one more frame lets the game report it.
    ads.Pay(12000);
    f.headless().StepFrame(kDt);
    int revenueEvents = 0;
    for (const ServiceCall& c : f.headless().calls().CallsOf("analytics"))
        revenueEvents += c.method == "LogEvent" && c.args["name"] == AdManager::AD_REVENUE_EVENT;
    EXPECT_EQ(revenueEvents, 1);
}

struct PropCase {
    // Becomes the suffix of the test's name, so it has to be letters and digits and differ between
    // the cases.
    const char* name;
    RewardType type;
};

class PropReward : public PanelsTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(PropReward, GrantsOnePieceOfTheOfferedPropOnly) {
    EnterLink();
    LoadAd();
    PlayerData& record = f.gd().currentPlayerData;
    // All three counts start at zero, so a piece granted to the wrong prop would show as well.
    record.shuffle(0);
    record.hint(0);
    record.switchSet(0);
    // The panel is opened through the board rather than through a HUD button, so one body serves
    // each prop.
    f.board().OpenGetPropRewardPanel(GetParam().type);
    f.Step(0.5f);
    Tap(reward(), "GetRewardBtn");
    WatchAd();
    const int32_t got[] = {record.shuffle(), record.hint(), record.switchSet()};
    // The array order has to follow the values of RewardType: shuffle 0, hint 1, switchSet 2. For
    // the hint case the expected counts are 0, 1, 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], i == static_cast<int>(GetParam().type) ? 1 : 0) << i;
    Text* texts[] = {ui().shufflePropTx, ui().hintPropTx, ui().switchPropTx};
    EXPECT_EQ(texts[static_cast<int>(GetParam().type)]->text, "1");
}

INSTANTIATE_TEST_SUITE_P(Panels, PropReward,
                         ::testing::Values(PropCase{"Shuffle", RewardType::shuffle},
                                           PropCase{"Hint", RewardType::hint},
                                           PropCase{"SwitchSet", RewardType::switchSet}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelsTest, WithNoAdLoadedTheOfferStaysOpenAndClosingReturnsToPlayWithCountsUnchanged) {
    EnterLink();
    f.gd().currentPlayerData.shuffle(0);
    ui().UpdateShuffleTx();
    TapObject(f, ui().shuffleBtnObj);
    f.Step(0.5f);
    // LoadAd was never called, so the tap can only bring up the tip; the offer stays open and the
    // game paused until the close button is tapped.
    Tap(reward(), "GetRewardBtn");
    EXPECT_TRUE(ui().isShowingTip);
    f.Step(1.0f);
    EXPECT_TRUE(Shown(reward()));
    EXPECT_EQ(f.gd().currentGameState, GameState::pause);
    Tap(reward(), "CloseBtn");
    f.Step(0.45f);
    EXPECT_FALSE(Shown(reward()));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_EQ(f.gd().currentPlayerData.shuffle(), 0);
}

}  // namespace
}  // namespace tp::testing
