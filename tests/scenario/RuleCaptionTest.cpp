// The rule caption of level 1: while the guided matches run, the rule of the mode stands above the board in
// the player's language; it goes when play starts, and no other level shows it.
#include <gtest/gtest.h>

#include "PropsClockBombSupport.h"
#include "board/GameTile.h"
#include "platform/services/Localization.h"
#include "screens/GameTexts.h"
#include "screens/GameTutorial.h"

namespace tp::testing {
namespace {

// A row gives the language handed to GameTexts::Install, the mode entered at level 1 and the
// caption that must then stand above the board.
struct CaptionCase {
    const char* language;
    GameMode mode;
    // Compared whole with the caption on screen, so a change of wording in the game's texts has to
    // be repeated here.
    const char* text;
};

// Two rows per language, one for each mode. The tags with a region expect the plain language's
// wording: "de-AT" must give the German text, "es-MX" the Spanish and "fr-CA" the French.
const CaptionCase kCaptions[] = {
    {"en", GameMode::Link,
     "Find three tiles of one picture. Tap them when each two can be joined by a path through empty cells."},
    {"en", GameMode::Classic,
     "Find two tiles of one picture. Tap them when a path through empty cells joins them with at most two "
     "turns."},
    {"de-AT", GameMode::Link,
     "Finde drei Steine mit demselben Bild. Tippe sie an, wenn je zwei durch einen Weg über leere Felder "
     "verbunden sind."},
    {"de", GameMode::Classic,
     "Finde zwei Steine mit demselben Bild. Tippe sie an, wenn ein Weg über leere Felder sie mit höchstens "
     "zwei "
     "Knicken verbindet."},
    {"es", GameMode::Link,
     "Busca tres fichas con el mismo dibujo. Tócalas cuando cada dos se unan por un camino de casillas "
     "vacías."},
    {"es-MX", GameMode::Classic,
     "Busca dos fichas con el mismo dibujo. Tócalas cuando un camino de casillas vacías las una con dos "
     "giros "
     "como mucho."},
    {"fr", GameMode::Link,
     "Trouve trois tuiles du même dessin. Touche-les quand chaque paire se relie par un chemin de cases "
     "vides."},
    {"fr-CA", GameMode::Classic,
     "Trouve deux tuiles du même dessin. Touche-les quand un chemin de cases vides les relie avec deux "
     "virages "
     "au plus."},
};

GameTutorial& Tutorial(GameFixture& f) {
    return *f.gd().gameTutorial;
}

// Taps the tile the hand points at until the tutorial lets go (every guided match of level 1).
void PlayGuidedMatches(GameFixture& f) {
    // The limit of 400 passes keeps a tutorial that does not end from hanging the run. The loop
    // then simply stops, and the caller's check of isTutorialMode reports it.
    for (int taps = 0; taps < 400 && Tutorial(f).isTutorialMode; ++taps) {
        GameObject* target = Tutorial(f).CurrentObj();
        // In a pause between two guided matches there is nothing to tap, so 0.1 s goes by before
        // asking again. Such waits count towards the 400 passes too.
        if (!target) {
            f.Step(0.1f);
            continue;
        }
        GameTile* tile = target->GetComponent<GameTile>();
        // A failed ASSERT leaves this helper only; the calling test carries on with its own
        // checks.
        ASSERT_NE(tile, nullptr);
        f.TapCell(tile->column, tile->row);
    }
    f.Step(1.5f);
}

TEST(RuleCaption, StatesTheRuleOfTheModeInThePlayersLanguageDuringTheGuidedMatches) {
    for (const CaptionCase& c : kCaptions) {
        // Names the row in a failure message, such as "de-AT Link", since all rows fail on the
        // same source lines.
        SCOPED_TRACE(std::string(c.language) + (c.mode == GameMode::Link ? " Link" : " Classic"));
        GameFixture f;
        // The language is installed before the level is entered, so the caption is already in it
        // when the level opens. The cast to a reference throws if the service is of another type,
        // which fails the test at once.
        GameTexts::Install(dynamic_cast<TableLocalization&>(*f.headless().services().localization),
                           c.language);
        f.Enter(c.mode, 1);
        ASSERT_TRUE(Tutorial(f).isTutorialMode);
        EXPECT_TRUE(Tutorial(f).IsRuleCaptionShown());
        ASSERT_NE(Tutorial(f).ruleCaptionTx, nullptr);
        EXPECT_EQ(Tutorial(f).ruleCaptionTx->text, c.text);

        // It stays through the pauses between the guided matches and goes with the tutorial.
        PlayGuidedMatches(f);
        EXPECT_FALSE(Tutorial(f).isTutorialMode);
        EXPECT_FALSE(Tutorial(f).IsRuleCaptionShown());
    }
}

TEST(RuleCaption, StaysClearOfTheTilesItDescribes) {
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        GameFixture f;
        f.Enter(mode, 1);
        const Transform& caption = Tutorial(f).ruleCaption->transform();
        // The position is taken as the caption's middle, so half the height is added: a middle at
        // -4 with a height of 1 gives a top edge at -3.5.
        const float captionTop = caption.position().y + caption.size.y / 2;
        for (GameTile* t : f.board().tileArr) {
            // Cells without a tile are null in tileArr.
            if (!t) continue;
            // The lower edge lies 60 of the tile's own units under its middle, brought to world
            // units by the scale: at a scale of 0.01 that is 0.6.
            const float tileBottom = t->transform().position().y - 60 * t->transform().lossyScale().y;
            EXPECT_GT(tileBottom, captionTop) << "tile " << t->column << "," << t->row;
        }
    }
}

TEST(RuleCaption, OnlyLevelOneShowsItAndLeavingTheLevelTakesItAway) {
    GameFixture f;
    SkipButtonTutorials(f);
    // Level 2 comes first, while level 1 has not yet been entered in this fixture. The second
    // visit at the end then tests something else: that no caption is left over from level 1.
    f.Enter(GameMode::Link, 2);
    EXPECT_FALSE(Tutorial(f).IsRuleCaptionShown());
    f.gd().gameUI->HomeBtnClick(nullptr);
    f.Step(0.1f);
    f.Enter(GameMode::Link, 1);
    EXPECT_TRUE(Tutorial(f).IsRuleCaptionShown());
    f.gd().gameUI->HomeBtnClick(nullptr);  // in the middle of the guided matches
    f.Step(0.1f);
    EXPECT_FALSE(Tutorial(f).IsRuleCaptionShown());
    f.Enter(GameMode::Link, 2);
    EXPECT_FALSE(Tutorial(f).IsRuleCaptionShown()) << "nor does it come back on the next level";
}

}  // namespace
}  // namespace tp::testing
