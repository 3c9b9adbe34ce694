// The level complete panel through real taps: the progress bar and the props it grants, Next and Restart
// with the saved level, the Rate / Share choice, the rating view's stars and submit, the sharing view and
// the events it sends.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "game_data/PlayerRecordStore.h"
#include "testing/RecordingServices.h"
#include "popups/LevelCompletePanel.h"
#include "popups/UiEffects.h"
#include "tilepath/BuildSettings.h"

namespace tp::testing {
namespace {
using namespace popup;

// Opens the panel the way the end of a level does, with the summary's numbers set first.
LevelCompletePanel& OpenWith(GameFixture& f, int32_t stars, int32_t timeLeft, int32_t maxTime) {
    // The numbers go in after Enter and before the panel opens, so the panel reads these values
    // and not whatever the level started with. The returned reference belongs to the fixture's UI,
    // so it must not outlive f.
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.Enter(GameMode::Link, kPlayLevel);
    f.gd().currentLevelStar = stars;
    f.gd().currentLevelTime = timeLeft;
    f.gd().currentLevelMaxTime = maxTime;
    f.board().ShowLevelCompletePanel();
    return *Ui(f).levelCompletePanel;
}

// A wrong path fails the test here but still hands back null: gtest's ASSERT macros need a
// function returning void, so this one can only record the failure and go on.
GameObject* Child(Component* panel, const std::string& path) {
    GameObject* o = panel->gameObject()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
}

// Reads through a fresh store over the same preferences and data folder, so it tells what was
// really written, whatever the record in f.gd() holds in memory. Messages from the store are
// dropped by the empty callback.
PlayerData SavedRecord(GameFixture& f) {
    PlayerRecordStore store(f.headless().preferences(), f.headless().dataDir(), [](const std::string&) {});
    return store.Load();
}

// ---------------------------------------------------------------- the progress bar

struct BarCase {
    const char* name;
    // The cases follow p = (stars + timeLeft) / (2.2 * maxTime), capped at 1. For example 54 stars
    // with 100 of 100 left give 154 / 220 = 0.7.
    int32_t stars, timeLeft, maxTime;
    int switchSets, shuffles, hints;  // granted
    // An empty bar is 160 wide and a full one 800, so the width is 160 + 640 * p: p = 0.7 gives
    // 160 + 448 = 608.
    float width;                      // where the bar stops
};

// gtest finds this overload by the argument's namespace and prints the case's name in failure
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const BarCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgressBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBar, GrantsOnePropPerNodeReachedAndStopsAtTheProgress) {
    const BarCase& c = GetParam();
    GameFixture f;
    // A copy, not a reference: the panel changes the live record while the bar runs, and the
    // grants are measured against these counts.
    const PlayerData before = f.gd().currentPlayerData;
    LevelCompletePanel& panel = OpenWith(f, c.stars, c.timeLeft, c.maxTime);
    ASSERT_TRUE(Shown(panel.levelCompleteContent));
    EXPECT_EQ(panel.starTx->text, std::to_string(c.stars));
    EXPECT_EQ(panel.timeTx->text, std::to_string(c.timeLeft));
    // These counters show what this opening has granted, not what the player owns, so they start
    // at 0 whatever the record holds.
    for (Text* t : {panel.switchTx, panel.shuffleTx, panel.hintTx}) EXPECT_EQ(t->text, "0");
    EXPECT_FLOAT_EQ(panel.progressBar->transform().size.x, 160);

    f.Step(0.45f);  // the bar waits half a second
    EXPECT_FLOAT_EQ(panel.progressBar->transform().size.x, 160);
    // Now 2.05 s after opening. A full bar needs its half second of waiting plus 640 / 700 = 0.91
    // s of movement, so the longest case has come to rest too.
    f.Step(1.6f);
    EXPECT_NEAR(panel.progressBar->transform().size.x, c.width, 0.01f);
    EXPECT_EQ(panel.switchTx->text, std::to_string(c.switchSets));
    EXPECT_EQ(panel.shuffleTx->text, std::to_string(c.shuffles));
    EXPECT_EQ(panel.hintTx->text, std::to_string(c.hints));
    const PlayerData& now = f.gd().currentPlayerData;
    // The record must grow by just the number the counter shows; a prop granted twice or only
    // displayed would differ here.
    EXPECT_EQ(now.switchSet(), before.switchSet() + c.switchSets);
    EXPECT_EQ(now.shuffle(), before.shuffle() + c.shuffles);
    EXPECT_EQ(now.hint(), before.hint() + c.hints);
    // The HUD shows the new counts at once.
    EXPECT_EQ(Ui(f).hintPropTx->text, std::to_string(now.hint()));
    EXPECT_EQ(Ui(f).shufflePropTx->text, std::to_string(now.shuffle()));
    EXPECT_EQ(Ui(f).switchPropTx->text, std::to_string(now.switchSet()));
    // The sound is checked only when the game's assets are present. One "scored" is expected for
    // each prop granted, so the Full case expects three and Nothing expects none.
    if (GameFixture::HasAssets()) {
        int scored = 0;
        for (const std::string& s : f.headless().SoundNames()) scored += s == "scored";
        EXPECT_EQ(scored, c.switchSets + c.shuffles + c.hints);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelCompletePanel, ProgressBar,
    ::testing::Values(BarCase{"Nothing", 0, 0, 100, 0, 0, 0, 160},
                      BarCase{"JustShortOfTheFirstNode", 259, 500, 500, 0, 0, 0, 601.6f},  // p = 0.69
                      BarCase{"ExactlyTheFirstNode", 54, 100, 100, 1, 0, 0, 608},          // p = 0.7
                      BarCase{"PastTheSecondNode", 98, 100, 100, 1, 1, 0, 736},            // p = 0.9
                      BarCase{"Full", 120, 100, 100, 1, 1, 1, 800},                        // p = 1
                      BarCase{"BeyondFull", 400, 100, 100, 1, 1, 1, 800}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// Counts at the largest value stay there when the panel grants (no wrap to a negative count), and the saved
// record holds them so.
TEST(LevelCompletePanel, GrantsSaturateAtTheLargestCount) {
    GameFixture f;
    PlayerData& record = f.gd().currentPlayerData;
    record.switchSet(INT32_MAX);
    record.shuffle(INT32_MAX);
    record.hint(INT32_MAX);
    OpenWith(f, 120, 100, 100);  // a full bar grants one of each
    f.Step(2.1f);
    for (int32_t count : {record.switchSet(), record.shuffle(), record.hint()}) EXPECT_EQ(count, INT32_MAX);
    // The save is asked for after the grants, so what SavedRecord reads below includes them. This
    // also covers the way through the store: the largest count has to survive writing and loading.
    f.gd().SavePlayerData();
    const PlayerData saved = SavedRecord(f);
    EXPECT_EQ(saved.hint(), INT32_MAX);
    EXPECT_EQ(saved.shuffle(), INT32_MAX);
    EXPECT_EQ(saved.switchSet(), INT32_MAX);
}

TEST(LevelCompletePanel, BarMovesAtSevenHundredUnitsASecondFromNodeToNode) {
    GameFixture f;
    LevelCompletePanel& panel = OpenWith(f, 98, 100, 100);  // p = 0.9
    // Uses up the waiting time, so the steps below count movement alone.
    f.Step(0.5f);
    // 160 -> 608 takes 0.64 s: half-way through, the first prop is not granted yet.
    f.Step(0.3f);
    EXPECT_EQ(panel.switchTx->text, "0");
    EXPECT_GT(panel.progressBar->transform().size.x, 160);
    EXPECT_LT(panel.progressBar->transform().size.x, 608);
    // 0.7 s of movement in all, past the 0.64 s the first node takes; the prop must be there by
    // now.
    f.Step(0.4f);
    EXPECT_EQ(panel.switchTx->text, "1");
}

// Played to its end through taps with time to spare: each prop is granted as the bar's end reaches its mark.
TEST(LevelCompletePanel, EachPropIsGrantedWhereItsMarkStandsOnTheBar) {
    GameFixture f;
    f.SetLevel(GameMode::Classic, kPlayLevel, ClassicRecord(4, 4));
    f.Enter(GameMode::Classic, kPlayLevel);
    // Time alone fills the bar here: three times the maximum gives at least 3 / 2.2 = 1.36 before
    // the cap, however many stars the taps earn. It is set after Enter and before the last pair
    // goes, while the level is still being played.
    f.gd().currentLevelTime = 3 * f.gd().currentLevelMaxTime;  // p = 1: all three nodes
    TapBothPairsAway(f);
    LevelCompletePanel& panel = *Ui(f).levelCompletePanel;
    ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(&panel); }, 4.0f, kDt));

    Transform& bar = panel.progressBar->transform();
    std::vector<float> marks;
    // The marks are siblings of the bar, so their x and the bar's are in the same parent space.
    // They are taken in child order, which has to match the order of the counters below.
    for (const auto& child : bar.gameObject()->parent()->children())
        if (child->name == "Node") marks.push_back(child->transform().localPosition.x);
    ASSERT_EQ(marks.size(), 3u);
    Text* counters[] = {panel.switchTx, panel.shuffleTx, panel.hintTx};  // in the order of the nodes
    // The bar grows to the right from its position, so its end is position plus width.
    auto barEnd = [&] { return bar.localPosition.x + bar.size.x; };
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The frame that grants the prop takes the bar's end over the mark (or onto it, at the last).
        float before = barEnd();
        ASSERT_TRUE(f.headless().StepUntil(
            [&] {
                // The check for the grant comes first, so before keeps the bar's end from the last
                // look without the prop. Updating it first would store the end after the grant,
                // and the test could no longer tell that the mark was crossed in that frame.
                if (counters[k]->text == "1") return true;
                before = barEnd();
                return false;
            },
            3.0f, kDt));
        // Together the two checks enclose the mark: the end was not past it before the grant and
        // has reached it after. The 0.01 allows for float rounding.
        EXPECT_LE(before, marks[k] + 0.01f);
        EXPECT_GE(barEnd(), marks[k] - 0.01f);
    }
}

TEST(LevelCompletePanel, CountersStartAtZeroEachTimeThePanelOpens) {
    GameFixture f;
    LevelCompletePanel& panel = OpenWith(f, 120, 100, 100);
    f.Step(2.2f);
    ASSERT_EQ(panel.hintTx->text, "1");
    panel.Close();
    f.Step(0.5f);
    // With no stars and no time p is 0, so the second opening grants nothing and any count above 0
    // must be left over from the first.
    f.gd().currentLevelStar = 0;
    f.gd().currentLevelTime = 0;
    f.board().ShowLevelCompletePanel();
    for (Text* t : {panel.switchTx, panel.shuffleTx, panel.hintTx}) EXPECT_EQ(t->text, "0");
    f.Step(2.2f);
    for (Text* t : {panel.switchTx, panel.shuffleTx, panel.hintTx}) EXPECT_EQ(t->text, "0");
}

// ---------------------------------------------------------------- Next and Restart

TEST(LevelCompletePanel, NextDealsTheFollowingLevelOnceEvenWhenTappedTwice) {
    GameFixture f;
    FinishClassicLevel(f, kPlayLevel);
    LevelCompletePanel& panel = *Ui(f).levelCompletePanel;
    ASSERT_TRUE(Shown(panel.levelCompleteContent));
    GameObject* next = Child(&panel, "LevelCompleteContent/NextBtn");
    TapObject(f, next);
    // The second tap comes before the panel has had time to leave. If it counted as well, the
    // index would be kPlayLevel + 2.
    TapObject(f, next);
    EXPECT_EQ(f.gd().currentLvIndex, kPlayLevel + 1);
    f.Step(1.5f);  // pop-out, then the new deal
    EXPECT_EQ(f.gd().currentLvIndex, kPlayLevel + 1);
    EXPECT_FALSE(Shown(&panel));
    EXPECT_FALSE(CoverShown(f));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_GT(f.gd().currentTileTotalCnt, 0);
    // CurrentSaveLv gives the level to continue from in the running game, SavedRecord the one in
    // the store; both must have moved on.
    EXPECT_EQ(Helper::CurrentSaveLv(), kPlayLevel + 1);
    EXPECT_EQ(SavedRecord(f).lvC(), kPlayLevel + 1);
}

TEST(LevelCompletePanel, RestartReplaysTheLevelAndSavesItAsTheLevelToContinueFrom) {
    GameFixture f;
    FinishClassicLevel(f, kPlayLevel);
    ASSERT_EQ(SavedRecord(f).lvC(), kPlayLevel + 1);  // the completion saved the next level
    LevelCompletePanel& panel = *Ui(f).levelCompletePanel;
    TapObject(f, Child(&panel, "LevelCompleteContent/RestartBtn"));
    // Checked before any further time is stepped, so the save must come with the tap and not wait
    // for the new deal. An app closed during the pop-out would otherwise resume at the next level.
    EXPECT_EQ(Helper::CurrentSaveLv(), kPlayLevel);
    EXPECT_EQ(SavedRecord(f).lvC(), kPlayLevel);  // a restart of the app resumes this level
    f.Step(1.5f);
    EXPECT_EQ(f.gd().currentLvIndex, kPlayLevel);
    EXPECT_FALSE(Shown(&panel));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    // All four tiles are back, so the level was dealt again and not just shown as it was cleared.
    EXPECT_EQ(f.gd().currentTileTotalCnt, 4);
}

// The other side of ignoring a second tap: whatever holds the buttons back after a press must be
// released when the panel opens again. Each opening moves one level on, hence kPlayLevel + 2 at
// the end.
TEST(LevelCompletePanel, ItsButtonsWorkAgainAfterTheNextOpening) {
    GameFixture f;
    FinishClassicLevel(f, kPlayLevel);
    LevelCompletePanel& panel = *Ui(f).levelCompletePanel;
    TapObject(f, Child(&panel, "LevelCompleteContent/NextBtn"));
    f.Step(1.5f);
    f.board().ShowLevelCompletePanel();
    f.Step(kPopIn);
    TapObject(f, Child(&panel, "LevelCompleteContent/NextBtn"));
    EXPECT_EQ(f.gd().currentLvIndex, kPlayLevel + 2);
}

// ---------------------------------------------------------------- Rate or Share on the summary

TEST(LevelCompletePanel, OffersRateUntilARatingWasSubmittedThenShare) {
    for (bool rated : {false, true}) {
        GameFixture f;
        // Set before the panel opens, since the button is checked right after opening. Each round
        // has its own fixture, so no state carries over from the other.
        f.gd().currentPlayerData.isSubmitRate = rated;
        LevelCompletePanel& panel = OpenWith(f, 10, 10, 100);
        EXPECT_EQ(Shown(panel.rateBtnObj), !rated) << rated;
        EXPECT_EQ(Shown(panel.shareBtnObj), rated) << rated;
    }
}

TEST(LevelCompletePanel, RateAndShareSwapTheSummaryForTheirViewAndBack) {
    GameFixture f;
    LevelCompletePanel& panel = OpenWith(f, 10, 10, 100);
    f.Step(kPopIn);
    TapObject(f, panel.rateBtnObj);
    f.Step(0.85f);
    EXPECT_FALSE(Shown(panel.levelCompleteContent));
    ASSERT_TRUE(Shown(panel.rateContent));
    EXPECT_FLOAT_EQ(panel.rateContent->transform().localScale.x, 1);
    // This button leaves the rating view only; the checks below tell it apart from closing the
    // whole panel.
    TapObject(f, panel.closeBtnObj);
    f.Step(0.85f);
    EXPECT_FALSE(Shown(panel.rateContent));
    EXPECT_TRUE(Shown(panel.levelCompleteContent));
    EXPECT_TRUE(Shown(&panel));  // the level's panel stays open on its summary

    f.gd().currentPlayerData.isSubmitRate = true;
    // The panel is closed and opened anew so that it offers Share in place of Rate for the changed
    // flag.
    panel.Close();
    f.Step(0.5f);
    f.board().ShowLevelCompletePanel();
    f.Step(kPopIn);
    TapObject(f, panel.shareBtnObj);
    f.Step(0.85f);
    ASSERT_TRUE(Shown(panel.shareContent));
    TapObject(f, Child(&panel, "ShareContent/CloseBtn"));
    f.Step(0.85f);
    EXPECT_TRUE(Shown(panel.levelCompleteContent));
    EXPECT_FALSE(Shown(panel.shareContent));
}

// ---------------------------------------------------------------- rating

struct RatingCase {
    const char* name;
    // Counts from 0, while rateStar counts from 1: index 3 is a rating of 4, the lowest that opens
    // the store.
    size_t star;  // index of the star tapped
    bool opensStore;
};

void PrintTo(const RatingCase& c, std::ostream* out) {
    *out << c.name;
}

class Rating : public ::testing::TestWithParam<RatingCase> {};

TEST_P(Rating, FillsTheStarsUpToTheTappedOneAndOpensTheStoreFromFour) {
    const RatingCase& c = GetParam();
    GameFixture f;
    f.SetLevel(GameMode::Classic, 5, ClassicRecord());
    f.Enter(GameMode::Classic, 5);
    f.gd().currentLvIndex = 5;  // Classic asks for a rating at level 5
    f.board().ShowLevelCompletePanel();
    LevelCompletePanel& panel = *Ui(f).levelCompletePanel;
    ASSERT_TRUE(Shown(panel.rateContent));
    f.Step(kPopIn);
    Button* submit = panel.submitBtn->gameObject()->GetComponent<Button>();
    EXPECT_FALSE(submit->interactable);
    TapObject(f, panel.submitBtn->gameObject());  // does nothing before a star is chosen
    // The question still stands and was not replaced by the thanks, so the early tap submitted
    // nothing.
    EXPECT_TRUE(Shown(panel.likeThisTxObj));

    TapObject(f, panel.starsObjArr[c.star]);
    EXPECT_EQ(panel.rateStar, static_cast<int>(c.star + 1));
    for (size_t i = 0; i < panel.starsObjArr.size(); ++i) {
        const SpritePtr& sprite = panel.starsObjArr[i]->GetComponent<Image>()->sprite;
        // Stars up to and including the tapped one are full, the rest empty: index 2 gives three
        // full stars.
        EXPECT_EQ(sprite, i <= c.star ? panel.fullStarSprite : panel.emptyStarSprite) << i;
    }
    EXPECT_TRUE(submit->interactable);
    EXPECT_TRUE(panel.submitBtn->isBtnEnable);

    // Drops what was recorded so far, so a store page found below was opened by the submit tap.
    f.ClearRecords();
    TapObject(f, panel.submitBtn->gameObject());
    const std::vector<ServiceCall> opened = f.headless().calls().CallsOf("urlOpener");
    if (c.opensStore) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].args["url"], settings::kStoreLink);
    } else {
        EXPECT_TRUE(opened.empty());
    }
    EXPECT_TRUE(Shown(panel.thankTxObj));
    EXPECT_FALSE(Shown(panel.likeThisTxObj));
    EXPECT_FALSE(Shown(panel.submitBtn));
    EXPECT_FALSE(Shown(panel.closeBtnObj));
    EXPECT_TRUE(f.gd().currentPlayerData.isSubmitRate);
    // With no saved record the left side is false and nothing is loaded; if one exists, it must
    // not carry the flag yet.
    EXPECT_FALSE(f.headless().preferences().HasKey("sav") && SavedRecord(f).isSubmitRate);  // kept in memory

    // A second later the summary comes back.
    f.Step(0.9f);
    EXPECT_TRUE(Shown(panel.rateContent));
    f.Step(1.0f);
    EXPECT_FALSE(Shown(panel.rateContent));
    EXPECT_TRUE(Shown(panel.levelCompleteContent));
}

INSTANTIATE_TEST_SUITE_P(
    LevelCompletePanel, Rating,
    ::testing::Values(RatingCase{"ThirdStar", 2, false}, RatingCase{"FourthStar", 3, true},
                      RatingCase{"FifthStar", 4, true}, RatingCase{"FirstStar", 0, false}),
    [](const ::testing::TestParamInfo<RatingCase>& info) { return std::string(info.param.name); });

TEST(LevelCompletePanel, ReopenedRatingShowsEveryStarEmptyAndSubmitOff) {
    GameFixture f;
    LevelCompletePanel& panel = OpenWith(f, 10, 10, 100);
    f.Step(kPopIn);
    TapObject(f, panel.rateBtnObj);
    f.Step(0.85f);
    TapObject(f, panel.starsObjArr.back());
    // Makes sure submit was really on before leaving, so finding it off later proves a reset. The
    // rating is left without being submitted.
    ASSERT_TRUE(panel.submitBtn->isBtnEnable);
    TapObject(f, panel.closeBtnObj);
    f.Step(0.85f);
    TapObject(f, panel.rateBtnObj);
    f.Step(0.85f);
    ASSERT_TRUE(Shown(panel.rateContent));
    for (GameObject* star : panel.starsObjArr)
        EXPECT_EQ(star->GetComponent<Image>()->sprite, panel.emptyStarSprite);
    EXPECT_FALSE(panel.submitBtn->gameObject()->GetComponent<Button>()->interactable);
    EXPECT_FALSE(panel.submitBtn->isBtnEnable);
    // A star tap enables it again.
    TapObject(f, panel.starsObjArr[1]);
    EXPECT_TRUE(panel.submitBtn->gameObject()->GetComponent<Button>()->interactable);
}

// ---------------------------------------------------------------- sharing

TEST(LevelCompletePanel, ShareOpensTheSheetLogsTheClickAndTheResultAndReturnsToTheSummary) {
    GameFixture f;
    // Done before the share tap, as the test expects the click to reach this service too.
    Recording<RecordingAppEvents>(f.headless().services().appEvents).SetInitialized(true);
    f.SetLevel(GameMode::Link, 50, LinkRecord());
    f.Enter(GameMode::Link, 50);
    f.board().ShowLevelCompletePanel();  // level 50: the share view
    LevelCompletePanel& panel = *Ui(f).levelCompletePanel;
    ASSERT_TRUE(Shown(panel.shareContent));
    f.Step(kPopIn);
    // Clears what opening the panel recorded, so the exact lists compared below hold the tap's
    // calls alone.
    f.ClearRecords();
    TapObject(f, Child(&panel, "ShareContent/ShareBtn"));

    const std::vector<ServiceCall> sheet = f.headless().calls().CallsOf("shareSheet");
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_EQ(sheet[0].args["title"], "Tilepath");
    EXPECT_EQ(sheet[0].args["subject"], "Tilepath");
    // Each store line carries its own store's page.
    EXPECT_STRNE(settings::kAndroidStoreLink, settings::kIosStoreLink);
    EXPECT_EQ(sheet[0].args["text"], std::string("Tilepath\n\nPlay Store: ") + settings::kAndroidStoreLink +
                                         "\n\nApp Store: " + settings::kIosStoreLink);
    EXPECT_TRUE(f.gd().currentPlayerData.isShareClick);
    // The parameters are an empty object, not null, and the comparison tells the two apart.
    const ServiceCall analytics{
        "analytics", "LogEvent", {{"name", "shareClick"}, {"params", nlohmann::ordered_json::object()}}};
    const ServiceCall engineEvent{"engineAnalytics",
                                  "CustomEvent",
                                  {{"name", "shareClick"}, {"data", nlohmann::ordered_json::object()}}};
    const ServiceCall appEvent{"appEvents", "LogAppEvent", {{"name", "shareClick"}}};
    // Comparing whole lists also checks the number of calls: a click logged twice to the same
    // service fails.
    EXPECT_EQ(f.headless().calls().CallsOf("analytics"), std::vector<ServiceCall>{analytics});
    EXPECT_EQ(f.headless().calls().CallsOf("engineAnalytics"), std::vector<ServiceCall>{engineEvent});
    EXPECT_EQ(f.headless().calls().CallsOf("appEvents"), std::vector<ServiceCall>{appEvent});

    // The user cancels the sheet: its answer arrives on the main loop.
    f.ClearRecords();
    // Finish answers the sheet that the tap left open; without one waiting, the rest of the test
    // would have nothing to check.
    ASSERT_TRUE(
        Recording<RecordingShareSheet>(f.headless().services().shareSheet).Finish(ShareResult::NotShared));
    f.Step(kDt);
    const std::vector<ServiceCall> results = f.headless().calls().CallsOf("analytics");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].args["name"], "sharedResultNotShared");

    // The summary comes back although nothing was shared, so cancelling does not leave the player
    // in the share view.
    f.Step(0.85f);
    EXPECT_FALSE(Shown(panel.shareContent));
    EXPECT_TRUE(Shown(panel.levelCompleteContent));
}

}  // namespace
}  // namespace tp::testing
