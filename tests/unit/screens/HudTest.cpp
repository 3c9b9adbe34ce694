// The HUD: prop texts, the buttons forwarded by name, the placement for the safe area, the tip, and the
// game's term tables.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "board/BoardController.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/services/Localization.h"
#include "screens/GameTexts.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"
#include "support/LevelRecords.h"

namespace tp::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The cast to a reference throws std::bad_cast if the harness holds another kind of localization,
// so a wrong setup fails at once. The result is only good while the fixture lives.
TableLocalization& Tables(GameFixture& f) {
    return dynamic_cast<TableLocalization&>(*f.headless().services().localization);
}

// ---------------------------------------------------------------- prop texts

struct PropCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* language;
    int count;
    const char* text;
};

class PropText : public ::testing::TestWithParam<PropCase> {};

// The language is installed before any text is asked for. The same expectation is checked twice,
// on the string GetPropString returns and on the label UpdateHintTx fills from the record.
TEST_P(PropText, ShowsTheCountOrTheLocalizedGetInUpperCase) {
    const PropCase& c = GetParam();
    GameFixture f;
    GameTexts::Install(Tables(f), c.language);
    GameUI& ui = *f.gd().gameUI;
    EXPECT_EQ(ui.GetPropString(c.count), c.text);
    f.gd().currentPlayerData.hint(c.count);
    ui.UpdateHintTx();
    // An ASSERT, since the next line dereferences the label.
    ASSERT_NE(ui.hintPropTx, nullptr);
    EXPECT_EQ(ui.hintPropTx->text, c.text);
}

// Zero and negative counts both show the word, never a number. The language may come with a region
// after either "-" or "_", and one without a table falls back to English.
INSTANTIATE_TEST_SUITE_P(
    HudTest, PropText,
    ::testing::Values(PropCase{"Zero", "en", 0, "GET"}, PropCase{"One", "en", 1, "1"},
                      PropCase{"Many", "en", 15, "15"}, PropCase{"Negative", "en", -2, "GET"},
                      PropCase{"German", "de-DE", 0, "HOLEN"}, PropCase{"French", "fr", 0, "OBTENIR"},
                      PropCase{"Spanish", "es_MX", 0, "OBTENER"},
                      PropCase{"UnknownLanguage", "ja", 0, "GET"}),
    [](const ::testing::TestParamInfo<PropCase>& info) { return std::string(info.param.name); });

// No Update call here: the labels must already agree with the record once the fixture is built.
TEST(HudTest, TheStartFillsTheThreeCountsFromTheRecord) {
    GameFixture f;
    GameUI& ui = *f.gd().gameUI;
    const PlayerData& record = f.gd().currentPlayerData;
    EXPECT_EQ(ui.shufflePropTx->text, ui.GetPropString(record.shuffle()));
    EXPECT_EQ(ui.hintPropTx->text, ui.GetPropString(record.hint()));
    EXPECT_EQ(ui.switchPropTx->text, ui.GetPropString(record.switchSet()));
}

// These letters take two bytes each in UTF-8, so a byte-wise toupper would leave them alone or
// damage them.
TEST(HudTest, UpperCaseCoversAccentedLetters) {
    EXPECT_EQ(GameTexts::ToUpper("été àçñ öü"), "ÉTÉ ÀÇÑ ÖÜ");
    // Here the capitals of ł and ź lie one code point below the small letters, not 32 as for é or
    // ó.
    EXPECT_EQ(GameTexts::ToUpper("łódź"), "ŁÓDŹ");
    EXPECT_EQ(GameTexts::ToUpper("¡hola! 12"), "¡HOLA! 12");
    // The division sign U+00F7 sits among the small accented letters; taking 32 off it like them
    // would give the multiplication sign U+00D7.
    EXPECT_EQ(GameTexts::ToUpper("÷"), "÷");
}

// ---------------------------------------------------------------- term tables

TEST(HudTest, EveryLanguageHasEveryEnglishTermAndNoOther) {
    const auto& tables = GameTexts::BuiltInTables();
    // Both checks are ASSERTs: front() needs a table to exist, and English must come first because
    // it is the measure for the others.
    ASSERT_GE(tables.size(), 3u);
    ASSERT_EQ(tables.front().first, "en");
    std::set<std::string> english;
    const nlohmann::json englishDoc = nlohmann::json::parse(tables.front().second);
    for (const auto& [key, value] : englishDoc.items()) {
        english.insert(key);
        EXPECT_FALSE(value.get<std::string>().empty()) << key;
    }
    for (const char* required : {"GET", "LEVEL", "App_Name"})
        EXPECT_TRUE(english.count(required)) << required;
    for (const auto& [language, json] : tables) {
        // A new object for each language, so a table that fails to load cannot be covered by one
        // loaded before.
        TableLocalization probe;
        EXPECT_TRUE(probe.LoadTable(language, json)) << language;
        std::set<std::string> keys;
        const nlohmann::json doc = nlohmann::json::parse(json);
        for (const auto& [key, value] : doc.items()) keys.insert(key);
        // Comparing whole sets catches a missing term as well as one that English does not have.
        EXPECT_EQ(keys, english) << language;
    }
}

// Install returns the language it settled on: the region is dropped (de-AT gives de), and pt-BR,
// having no table, gives en. An unknown term comes back as its own key.
TEST(HudTest, TheLanguageIsChosenFromTheSystemsLanguage) {
    GameFixture f;
    TableLocalization& loc = Tables(f);
    EXPECT_EQ(GameTexts::Install(loc, "de-AT"), "de");
    EXPECT_EQ(GameTexts::Term(f.engine(), "PAUSED"), "Pause");
    EXPECT_EQ(GameTexts::Install(loc, "fr_CA"), "fr");
    EXPECT_EQ(GameTexts::Install(loc, "pt-BR"), "en");
    EXPECT_EQ(GameTexts::Term(f.engine(), "NO_SUCH_TERM"), "NO_SUCH_TERM");
}

// ---------------------------------------------------------------- forwarding by name

TEST(HudTest, APropButtonRunsTheBoardOperationOnTheNextPassNotInsideTheClick) {
    // The level record has to be in place before Enter starts that level.
    GameFixture f;
    f.SetLevel(GameMode::Link, 6, LinkRecord());
    f.Enter(GameMode::Link, 6);
    GameUI& ui = *f.gd().gameUI;
    const int32_t hints = f.gd().currentPlayerData.hint();
    // The click only forwards the operation's name; the hint is spent in the next frame, so the
    // count must still be unchanged right after it.
    ui.hintBtnObj->GetComponent<Button>()->Click();
    EXPECT_EQ(f.gd().currentPlayerData.hint(), hints);
    f.headless().StepFrame(kDt);
    EXPECT_EQ(f.gd().currentPlayerData.hint(), hints - 1);
    // Needs a record with at least two hints: from one, the label would read "GET" and not "0".
    EXPECT_EQ(ui.hintPropTx->text, std::to_string(hints - 1));
    // Compares addresses: the HUD must hand out the board's own array, not a copy.
    EXPECT_EQ(ui.GetCurrentContainerArr(), &f.board().tileArr);
}

// Both modes run on the same HUD, so the second call must also hide the board that the first one
// showed.
TEST(HudTest, InitTheGameShowsOnlyTheBoardOfTheMode) {
    GameFixture f;
    GameUI& ui = *f.gd().gameUI;
    f.gd().gameMode = GameMode::Classic;
    ui.InitTheGame();
    EXPECT_TRUE(ui.tileContainerClassic->gameObject()->activeSelf());
    EXPECT_FALSE(ui.tileContainer->gameObject()->activeSelf());
    f.gd().gameMode = GameMode::Link;
    ui.InitTheGame();
    EXPECT_FALSE(ui.tileContainerClassic->gameObject()->activeSelf());
    EXPECT_TRUE(ui.tileContainer->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- safe area

// The bars sit at the safe area's edges whatever the fit's scale: counted in screen pixels, the bottom bar's
// origin lies BOTTOM_UI_Y design units above the safe area's bottom and the top bar's bottom edge
// TOP_BAR_HEIGHT units below its top; the board area is centred between the bars and keeps its x.
struct BannerCase {
    const char* name;
    int width, height;
    // In screen pixels with y counted from the bottom, so y = 100 leaves a strip of 100 pixels
    // below the area.
    Rect safeArea;
    float unitsPerPixel;  // the screen fit's scale for this safe area
};

class Banner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(Banner, PutsTheBarsAtTheSafeAreasEdgesAndTheBoardAreaBetweenThem) {
    const BannerCase& c = GetParam();
    GameFixture f;
    GameUI& ui = *f.gd().gameUI;
    f.engine().screen() = ScreenInfo{c.width, c.height, c.safeArea, 60};
    // An arbitrary x that the placement must leave alone; the last check looks for it again.
    ui.gameStage->transform().localPosition.x = 12;
    f.headless().StepFrame(kDt);  // the screen fit notices the change, refits and places the bars
    Camera& camera = *f.engine().mainCamera();
    EXPECT_NEAR(camera.UnitsPerPixel(), c.unitsPerPixel, 1e-5);
    const float bottomPx = camera.WorldToScreenPoint(ui.bottomUI->transform().position()).y;
    const float topPx = camera.WorldToScreenPoint(ui.topUI->transform().position()).y;
    // BOTTOM_UI_Y is in design units, so dividing by units per pixel turns it into pixels. At
    // 1920/1820, about 1.055 units per pixel, 100 units cover about 95 pixels.
    EXPECT_NEAR(bottomPx, c.safeArea.y + GameUI::BOTTOM_UI_Y / c.unitsPerPixel, 1e-2);
    EXPECT_NEAR(topPx, c.safeArea.y + c.safeArea.height - GameUI::TOP_BAR_HEIGHT / c.unitsPerPixel, 1e-2);
    // Taking BOTTOM_UI_Y off the bar's origin gives the safe area's bottom edge, and adding the
    // bar's height gives the bar's upper edge, where the free space begins.
    const float freeBottom =
        ui.bottomUI->transform().localPosition.y - GameUI::BOTTOM_UI_Y + GameUI::BOTTOM_BAR_HEIGHT;
    EXPECT_NEAR(ui.gameStage->transform().localPosition.y,
                (freeBottom + ui.topUI->transform().localPosition.y) / 2, 1e-3);
    EXPECT_EQ(ui.gameStage->transform().localPosition.x, 12.0f);
}

// The expected scale is the larger of 1080 / width and 1920 / height of the safe area, so the
// whole design fits. For the tall phone that is 1080/1170 = 0.923 against 1920/2289 = 0.839, so
// the width decides; in landscape the height does.
INSTANTIATE_TEST_SUITE_P(
    HudTest, Banner,
    ::testing::Values(BannerCase{"AtTheBottomEdge", 1080, 1920, {0, 0, 1080, 1920}, 1},
                      BannerCase{"AHomeIndicator", 1080, 1920, {0, 100, 1080, 1820}, 1920.0f / 1820},
                      BannerCase{"ANotchOnly", 1080, 1920, {0, 0, 1080, 1800}, 1920.0f / 1800},
                      // 390 x 844 CSS px at 3 pixels each, 47 px notch, 34 px indicator
                      BannerCase{"ATallPhone", 1170, 2532, {0, 102, 1170, 2289}, 1080.0f / 1170},
                      BannerCase{"Landscape", 1920, 1080, {0, 0, 1920, 1080}, 1920.0f / 1080}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

// On the 9 : 16 canvas without insets the bars keep their laid-out places and the board area sits in the
// middle of the 1330 units between them.
TEST(HudTest, OnTheDesignCanvasTheBarsStayWhereTheyAreLaidOut) {
    GameFixture f;
    GameUI& ui = *f.gd().gameUI;
    ui.RefreshForBanner();
    EXPECT_NEAR(ui.bottomUI->transform().localPosition.y, -790, 1e-3);
    EXPECT_NEAR(ui.topUI->transform().localPosition.y, 710, 1e-3);
    EXPECT_NEAR(ui.gameStage->transform().localPosition.y, 45, 1e-3);
    // The free area runs from -620 to -620 + 1330 = 710, the top bar's place, and its middle (-620
    // + 710) / 2 is the 45 above. The parentheses keep the macro from splitting the braces at
    // their commas.
    EXPECT_EQ(ui.FreeArea(), (Rect{-540, -620, 1080, 1330}));
}

// ---------------------------------------------------------------- tip

TEST(HudTest, TwoTipsASecondApartShowTheTipOnceForAboutTwoPointEightSeconds) {
    GameFixture f;
    GameUI& ui = *f.gd().gameUI;
    ASSERT_NE(ui.tip, nullptr);
    const double start = f.engine().time();
    ui.ShowTip();
    EXPECT_TRUE(ui.tip->activeSelf());
    // The tip is active at once but starts at scale 0 and grows from there.
    EXPECT_EQ(ui.tip->transform().localScale.x, 0.0f);
    f.Step(1.0f);
    EXPECT_NEAR(ui.tip->transform().localScale.x, 1.0f, 1e-4);
    // A call while the tip is up must not restart it. If it did, the end would come about a second
    // later, far outside the 0.05 s allowed below.
    ui.ShowTip();
    EXPECT_TRUE(f.headless().StepUntil([&] { return !ui.tip->activeSelf(); }, 5.0f, kDt));
    EXPECT_NEAR(f.engine().time() - start, 2 * GameUI::TIP_POP_TIME + GameUI::TIP_SHOW_TIME, 0.05);
    // The flag has to clear together with the tip, and a later call must show it again.
    EXPECT_FALSE(ui.isShowingTip);
    ui.ShowTip();  // and again later
    EXPECT_TRUE(ui.tip->activeSelf());
}

}  // namespace
}  // namespace tp::testing
