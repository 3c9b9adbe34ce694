// The main menu and the start scene through real taps: the first screen, Play and Classic entering the
// saved level of their mode, the level texts after Home, the settings switches and what they save, and
// the menu's rating and sharing panel.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/audio/AudioSource.h"
#include "popups/LevelCompletePanel.h"
#include "popups/UiEffects.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/MainSceneUI.h"
#include "screens/Start.h"
#include "testing/RecordingServices.h"

namespace tp::testing {
namespace {
using namespace popup;

// Seconds to step after a panel opens or closes, so that its animation is over before the next tap
// or check.
constexpr float kPopIn = 0.45f;
// Seconds to step after a tap on the settings button; the switches' positions are read only once
// this has passed.
constexpr float kFold = 0.55f;

MainSceneUI& Menu(GameFixture& f) {
    GameObject* o = f.engine().FindObject("MainMenu");
    // The ASSERT macros can only be used in functions that return void, so the helpers that return
    // a value check with EXPECT.
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<MainSceneUI>();
}

GameObject* MenuChild(GameFixture& f, const std::string& path) {
    GameObject* o = Menu(f).gameObject()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
}

// A null mark counts as hidden, and so does one whose parent is inactive. The marks count as shown
// even while the switches are folded away, as the fresh install test relies on.
bool MarkShown(Image* mark) {
    return mark && mark->gameObject()->activeInHierarchy();
}

// The record as the next app start would read it; nullopt when nothing was saved.
std::optional<PlayerData> Saved(GameFixture& f) {
    // Checked before loading, so that "never saved" stays distinct from a loaded record, whatever
    // Load makes of a missing key.
    if (!f.headless().preferences().HasKey(PlayerRecordStore::kPreferencesKey)) return std::nullopt;
    // A second store over the same preferences and data directory reads what was really written,
    // not the live record in f.gd(). Its string callback does nothing.
    PlayerRecordStore store(f.headless().preferences(), f.headless().dataDir(), [](const std::string&) {});
    return store.Load();
}

// ---------------------------------------------------------------- start-up

TEST(MainMenu, TheStartSceneOpensTheGameOnTheMainMenu) {
    GameFixture f;
    f.headless().LoadScene("Start");
    // One frame is enough for the start scene to hand over to "Game"; the checks below look at the
    // state right after it.
    f.headless().StepFrame();
    EXPECT_EQ(f.engine().currentSceneName(), "Game");
    GameObject* start = f.engine().FindObject("Start");
    ASSERT_NE(start, nullptr);  // kept for the run, with the archive it opened
    // Compared with HasAssets() and not with true, so the test holds in runs with and without the
    // assets.
    EXPECT_EQ(start->GetComponent<Start>()->ab, GameFixture::HasAssets());
    ASSERT_NE(GameData::instance, nullptr);
    EXPECT_TRUE(Shown(Menu(f).mainScene));
    EXPECT_FALSE(Shown(Menu(f).gameScene));
    EXPECT_EQ(Menu(f).linkLvTx->text, "Level: 1");
}

TEST(MainMenu, AFreshInstallShowsLevelOneInBothModesAndOnlyTheMusicOffMark) {
    GameFixture f;
    MainSceneUI& menu = Menu(f);
    EXPECT_TRUE(menu.isInit);
    EXPECT_EQ(menu.linkLvTx->text, "Level: 1");
    EXPECT_EQ(menu.classicLvTx->text, "Level: 1");
    // Music is the one setting that starts off. A mark stands for "off", so this one shows while
    // those of sound and vibration stay hidden.
    EXPECT_TRUE(MarkShown(menu.musicCloseImg));
    EXPECT_FALSE(MarkShown(menu.soundCloseImg));
    EXPECT_FALSE(MarkShown(menu.shakeCloseImg));
    EXPECT_TRUE(Shown(menu.rateBtn));
    EXPECT_FALSE(Shown(menu.levelCompletePanel));
    EXPECT_FALSE(Shown(menu.blackConver));
}

// ---------------------------------------------------------------- the two modes

struct ModeCase {
    const char* name;
    const char* button;
    GameMode mode;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in
// failure messages, not its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeButton : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeButton, EntersTheSavedLevelOfItsModeOnTheGameScreen) {
    const ModeCase& c = GetParam();
    GameFixture f;
    // The two modes get different saved levels, so a button that read the other mode's level would
    // fail: Play has to end on 7 and Classic on 9.
    f.SetLevel(GameMode::Link, 7, LinkRecord());
    f.SetLevel(GameMode::Classic, 9, ClassicRecord());
    f.gd().currentPlayerData.lv(7);
    f.gd().currentPlayerData.lvC(9);
    MainSceneUI& menu = Menu(f);
    TapObject(f, MenuChild(f, c.button));
    // No time is stepped between the tap and these checks: the mode and the two screens change
    // within the tap itself. The board is checked a second later.
    EXPECT_EQ(f.gd().gameMode, c.mode);
    EXPECT_FALSE(Shown(menu.mainScene));
    EXPECT_TRUE(Shown(menu.gameScene));
    f.Step(1.0f);
    EXPECT_TRUE(Shown(&f.board()));
    EXPECT_FALSE(Shown(c.mode == GameMode::Link ? Ui(f).tileContainerClassic : Ui(f).tileContainer));
    EXPECT_EQ(f.gd().currentLvIndex, c.mode == GameMode::Link ? 7 : 9);
    EXPECT_GT(f.gd().currentTileTotalCnt, 0);
}

INSTANTIATE_TEST_SUITE_P(MainMenu, ModeButton,
                         ::testing::Values(ModeCase{"Play", "PlayBtn", GameMode::Link},
                                           ModeCase{"Classic", "ClassicBtn", GameMode::Classic}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             // This becomes the last part of the test's name, so each case's name
                             // must be unique and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(MainMenu, HomeAfterALinkLevelShowsTheNewLinkLevelAndTheClassicLevelAsItWas) {
    GameFixture f;
    f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
    f.gd().currentPlayerData.lv(kPlayLevel);
    TapObject(f, MenuChild(f, "PlayBtn"));
    f.Step(1.0f);
    ASSERT_EQ(f.gd().currentLvIndex, kPlayLevel);
    f.gd().currentPlayerData.lv(kPlayLevel + 1);  // as the level's completion saves it
    // The way home leads through the pause panel, which gets its pop-in time before its Home
    // button is tapped.
    TapObject(f, f.engine().FindObject("PauseBtn"));
    f.Step(kPopIn);
    ASSERT_TRUE(Shown(Ui(f).gamePausePanel));
    TapObject(f, Ui(f).gamePausePanel->gameObject()->Find("HomeBtn"));
    MainSceneUI& menu = Menu(f);
    ASSERT_TRUE(Shown(menu.mainScene));
    EXPECT_EQ(menu.linkLvTx->text, "Level: " + std::to_string(kPlayLevel + 1));
    // The Classic level was never set here, so its text must stay at 1: refreshing the Link text
    // must not write the Link number into both.
    EXPECT_EQ(menu.classicLvTx->text, "Level: 1");
}

// ---------------------------------------------------------------- settings

TEST(MainMenu, TheSettingsButtonSpreadsTheSwitchesAndFoldsThemBack) {
    GameFixture f;
    MainSceneUI& menu = Menu(f);
    ASSERT_EQ(menu.settingBtns.size(), 4u);  // sound, music, vibration, language
    GameObject* settings = MenuChild(f, "SettingBtn");
    TapObject(f, settings);
    f.Step(kFold);
    // Mind the sense of the flag: isFolded is true while the switches are spread out and false
    // once they are back at y 0.
    EXPECT_TRUE(menu.isFolded);
    // Switch i rests 200 * (i + 1) above its folded place, so the four end at 200, 400, 600 and
    // 800.
    for (size_t i = 0; i < menu.settingBtns.size(); ++i)
        EXPECT_NEAR(menu.settingBtns[i]->transform().localPosition.y, 200.0f * static_cast<float>(i + 1),
                    1e-3f);
    TapObject(f, settings);
    f.Step(kFold);
    EXPECT_FALSE(menu.isFolded);
    for (GameObject* b : menu.settingBtns) EXPECT_NEAR(b->transform().localPosition.y, 0, 1e-3f);
}

struct SwitchCase {
    const char* name;
    size_t index;  // in settingBtns
    // A pointer to member lets one test body read the same setting from both the live record and
    // the saved one.
    bool PlayerData::*flag;
    // False where a tap changes only the live record and leaves the stored one as it was.
    bool savesAtOnce;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SettingSwitch, FlipsTheSettingShowsItsMarkAndSavesAsTheSettingRequires) {
    const SwitchCase& c = GetParam();
    GameFixture f;
    MainSceneUI& menu = Menu(f);
    // Must keep the order of settingBtns, since one index picks both the switch and its mark. The
    // fourth switch, language, has no mark here.
    Image* marks[] = {menu.soundCloseImg, menu.musicCloseImg, menu.shakeCloseImg};
    // The switches are spread first because folded they all sit at y 0, where a tap could not tell
    // one from another.
    TapObject(f, MenuChild(f, "SettingBtn"));
    f.Step(kFold);
    // Read, not assumed, because the settings start differently: music off, sound and vibration
    // on. The mark is always the opposite of the flag.
    const bool was = f.gd().currentPlayerData.*c.flag;
    ASSERT_EQ(MarkShown(marks[c.index]), !was);

    TapObject(f, menu.settingBtns[c.index]);
    EXPECT_EQ(f.gd().currentPlayerData.*c.flag, !was);
    EXPECT_EQ(MarkShown(marks[c.index]), was);
    const std::optional<PlayerData> saved = Saved(f);
    if (c.savesAtOnce) {
        // For Sound: the flag starts true, the tap makes it false, the mark appears, and the
        // stored record must already hold false.
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved).*c.flag, !was);
    } else {
        // Passes when nothing was saved or when the stored record still has the old value. For
        // Vibration, which starts on, only a saved "off" fails.
        EXPECT_FALSE(saved && (*saved).*c.flag != was);  // lost unless another save comes
    }

    TapObject(f, menu.settingBtns[c.index]);
    EXPECT_EQ(f.gd().currentPlayerData.*c.flag, was);
    EXPECT_EQ(MarkShown(marks[c.index]), !was);
}

INSTANTIATE_TEST_SUITE_P(MainMenu, SettingSwitch,
                         ::testing::Values(SwitchCase{"Sound", 0, &PlayerData::isSoundOn, true},
                                           SwitchCase{"Music", 1, &PlayerData::isMusicOn, true},
                                           SwitchCase{"Vibration", 2, &PlayerData::isShakeOn, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MainMenu, TheMusicSwitchStartsAndStopsTheMusic) {
    GameFixture f;
    MainSceneUI& menu = Menu(f);
    AudioSource* bgm = f.gd().bgmAudioSouce;
    ASSERT_NE(bgm, nullptr);
    // The rest depends on this start: the first click below switches the music on and the second
    // switches it off.
    ASSERT_FALSE(f.gd().currentPlayerData.isMusicOn);
    EXPECT_EQ(bgm->clip, nullptr) << "with the music off its clip is never read";
    // The click handler is called directly, so the switches need not be spread out first.
    menu.MusicBtnClick();
    EXPECT_TRUE(bgm->isPlaying());
    // The clip can only be read from open assets; without them the source must still report that
    // it plays.
    if (SceneAssets::IsOpen()) {
        EXPECT_NE(bgm->clip, nullptr) << "switching the music on reads its clip";
    }
    f.Step(0.2f);  // while the music fades in
    menu.MusicBtnClick();
    // No time is stepped after the second click, so the music must stop at once, even in the
    // middle of its fade-in.
    EXPECT_FALSE(bgm->isPlaying());
}

// ---------------------------------------------------------------- rating and sharing

TEST(MainMenu, RatingOpensOverTheCoverWithoutASummaryAndClosingItClosesEverything) {
    GameFixture f;
    MainSceneUI& menu = Menu(f);
    LevelCompletePanel& panel = *menu.levelCompletePanel;
    ASSERT_TRUE(panel.isForMainSceneUI);
    // Taken before the panel opens and compared two seconds later, to show that the rating view
    // hands out no hints.
    const int32_t hints = f.gd().currentPlayerData.hint();
    TapObject(f, menu.rateBtn);
    EXPECT_TRUE(Shown(menu.blackConver));
    ASSERT_TRUE(Shown(&panel));
    EXPECT_TRUE(Shown(panel.rateContent));
    EXPECT_FALSE(Shown(panel.levelCompleteContent));
    f.Step(2.0f);  // no bar animation, no props
    EXPECT_EQ(f.gd().currentPlayerData.hint(), hints);

    TapObject(f, panel.closeBtnObj);
    f.Step(kPopIn);
    EXPECT_FALSE(Shown(&panel));
    EXPECT_FALSE(Shown(menu.blackConver));
    EXPECT_FALSE(Shown(panel.levelCompleteContent));
}

TEST(MainMenu, ASubmittedRatingClosesThePanelASecondLater) {
    GameFixture f;
    MainSceneUI& menu = Menu(f);
    LevelCompletePanel& panel = *menu.levelCompletePanel;
    TapObject(f, menu.rateBtn);
    f.Step(kPopIn);
    TapObject(f, panel.starsObjArr.back());
    // Clears the recorded calls, so that the single urlOpener call below can only come from the
    // submit button.
    f.ClearRecords();
    TapObject(f, panel.submitBtn->gameObject());
    EXPECT_EQ(f.headless().calls().CallsOf("urlOpener").size(), 1u);
    EXPECT_TRUE(Shown(panel.thankTxObj));
    // Brackets the delay: the panel is still there after 0.9 s and gone after 0.9 + 0.6 = 1.5 s.
    f.Step(0.9f);
    EXPECT_TRUE(Shown(&panel));
    f.Step(0.6f);
    EXPECT_FALSE(Shown(&panel));
    EXPECT_FALSE(Shown(menu.blackConver));
    EXPECT_TRUE(f.gd().currentPlayerData.isSubmitRate);

    // The rating button opens it again, reset.
    TapObject(f, menu.rateBtn);
    // The same panel object is used again, so the thanks from the last rating would still show if
    // opening did not reset it.
    EXPECT_TRUE(Shown(panel.likeThisTxObj));
    EXPECT_FALSE(Shown(panel.thankTxObj));
}

TEST(MainMenu, SharingOpensTheSheetLogsTheClickAndClosesThePanel) {
    GameFixture f;
    MainSceneUI& menu = Menu(f);
    LevelCompletePanel& panel = *menu.levelCompletePanel;
    TapObject(f, MenuChild(f, "ShareBtn"));
    ASSERT_TRUE(Shown(panel.shareContent));
    EXPECT_TRUE(Shown(menu.blackConver));
    f.Step(kPopIn);
    f.ClearRecords();
    // The menu's button and the panel's have the same name; searching from shareContent picks the
    // panel's.
    TapObject(f, panel.shareContent->Find("ShareBtn"));
    EXPECT_EQ(f.headless().calls().CallsOf("shareSheet").size(), 1u);
    // App events are not initialised here: the click still reaches the other two sinks.
    std::vector<std::string> sinks;
    // Not every recorded call need have a name, so its presence is tested before it is read.
    for (const ServiceCall& call : f.headless().calls().Calls())
        if (call.args.contains("name") && call.args["name"] == "shareClick") sinks.push_back(call.service);
    // Compares order as well as content: one click event for each sink, analytics first.
    EXPECT_EQ(sinks, (std::vector<std::string>{"analytics", "engineAnalytics"}));
    f.Step(kPopIn);
    // The panel closes without waiting for the sheet, whose result is only delivered further down
    // by Finish.
    EXPECT_FALSE(Shown(&panel));
    EXPECT_FALSE(Shown(menu.blackConver));

    // Drops the click event, so that the one analytics call counted below is the result's.
    f.ClearRecords();
    ASSERT_TRUE(
        Recording<RecordingShareSheet>(f.headless().services().shareSheet).Finish(ShareResult::Shared));
    f.Step(kDt);
    const std::vector<ServiceCall> analytics = f.headless().calls().CallsOf("analytics");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].args["name"], "sharedResultShared");
}

// Where the share text goes to the clipboard (no share sheet: the desktop, a browser without one), a short
// notice says it is there to paste, over the menu; a real share sheet's outcome shows none.
TEST(MainMenu, ATextSharedToTheClipboardIsToldWithANotice) {
    struct Case {
        ShareResult result;
        const char* target;
        bool notice;
    } cases[] = {{ShareResult::Unknown, "clipboard", true},
                 {ShareResult::Shared, "", false},
                 {ShareResult::NotShared, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ShareResultName(c.result)) + " " + c.target);
        // Each case gets its own game, so a notice from one cannot show up in the next.
        GameFixture f;
        MainSceneUI& menu = Menu(f);
        TapObject(f, MenuChild(f, "ShareBtn"));
        f.Step(kPopIn);
        TapObject(f, menu.levelCompletePanel->shareContent->Find("ShareBtn"));
        f.Step(kPopIn);
        ASSERT_TRUE(
            Recording<RecordingShareSheet>(f.headless().services().shareSheet).Finish(c.result, c.target));
        f.Step(0.5f);
        EXPECT_EQ(Shown(Ui(f).copiedNotice), c.notice);
        if (c.notice) {
            // An exact scale of 1 means the notice has finished growing half a second after the
            // result. By 3.5 s it must be gone.
            EXPECT_EQ(Ui(f).copiedNotice->transform().localScale.x, 1.0f);
            f.Step(3.0f);
            EXPECT_FALSE(Shown(Ui(f).copiedNotice)) << "a short notice";
        }
    }
}

}  // namespace
}  // namespace tp::testing
