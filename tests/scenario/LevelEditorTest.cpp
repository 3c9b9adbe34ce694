// The level editor over a running board: each change is stored into the in-memory catalogue and the board is
// dealt again at once with it; stepping the level moves the saved level; the editor skips tutorials and
// timers.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "scenario/PopupSupport.h"
#include "screens/GameTutorial.h"
#include "screens/LevelEditor.h"
#include "support/GameFixture.h"

namespace tp::testing {
namespace {

using popup::ClassicRecord;
using popup::LinkRecord;
using popup::Shown;
using popup::TapObject;

// The extra 0.2 s matters in both directions: a queued deal has surely come by then, and a tile
// that is still alive after this step proves that none was queued.
constexpr float kRedeal = 0.6f;  // the re-deal comes 0.4 s after the change

// The tests share one running game. Tests go through Open to put a known record on the board, and
// compare the controls, the catalogue record and the dealt tiles afterwards.
class LevelEditorTest : public ::testing::Test {
protected:
    GameTutorial& Tutorial() { return *f.gd().gameTutorial; }
    LevelEditor& Editor() { return *f.engine().FindObject("LevelEditor")->GetComponent<LevelEditor>(); }

    // Stores the record before entering, so the board is dealt from it. CloseBtnClick is a toggle:
    // on the closed editor it opens it, so calling Open with the editor already open would close
    // it instead.
    void Open(GameMode mode, int32_t level, const LevelUnitData& record) {
        f.SetLevel(mode, level, record);
        f.Enter(mode, level);
        Editor().CloseBtnClick();
        f.headless().StepFrame();
    }
    // Returns a copy, so a record taken before an edit can be compared with one taken after it.
    // The level number itself is the index, with no minus one.
    LevelUnitData Stored(GameMode mode, int32_t level) {
        auto& catalogue = f.gd().catalogues.CurrentLevelData(mode);
        return catalogue->at(static_cast<size_t>(level));
    }
    // The first tile of the board now: a new object after every re-deal.
    GameTile* FirstTile() {
        // Cells without a tile hold null in tileArr and are skipped; an empty board gives nullptr.
        for (GameTile* t : f.board().tileArr)
            if (t) return t;
        return nullptr;
    }

    GameFixture f;
};

TEST_F(LevelEditorTest, OpensOverTheBoardInPlaceOfTheHudAndClosesBackToPlay) {
    Open(GameMode::Link, 6, LinkRecord());
    LevelEditor& e = Editor();
    EXPECT_TRUE(f.gd().isEditorMode);
    EXPECT_TRUE(Shown(e.panel));
    EXPECT_FALSE(Shown(e.gameUI));
    EXPECT_FALSE(f.board().timeCountDownHandle.Running());  // no clock while editing
    EXPECT_EQ(e.lvInputField->text(), "6");
    EXPECT_EQ(e.maxSetInputField->text(), "5");
    // The field counts tile sets from 1 while the record counts from 0, so "1" here is a stored
    // assetType of 0.
    EXPECT_EQ(e.assetTypeInputField->text(), "1");
    // Link boards take their shape from the level type; the column field belongs to Classic, where
    // the two swap places.
    EXPECT_TRUE(Shown(e.levelTypetDropdown));
    EXPECT_FALSE(Shown(e.columnInput));

    // Taps on the board do nothing while the editor is open.
    f.TapCell(1, 1);
    EXPECT_TRUE(f.board().selectList.empty());

    TapObject(f, e.panel->Find("CloseBtn"));
    f.Step(0.1f);
    EXPECT_FALSE(f.gd().isEditorMode);
    EXPECT_FALSE(Shown(e.panel));
    EXPECT_TRUE(Shown(e.gameUI));
    EXPECT_TRUE(f.board().timeCountDownHandle.Running());
    EXPECT_TRUE(f.board().hintCountDownHandle.Running());
}

// One edit of one field. The typed text, the text shown afterwards and the stored value are kept
// apart because clamping and the field's offset can make all three differ.
struct FieldCase {
    const char* name;
    GameMode mode;
    const char* field;  // which field is edited
    const char* typed;
    const char* shown;
    int32_t stored;  // the value in the level record
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

// LevelEditorTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EditorFields : public LevelEditorTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(EditorFields, ClampShowStoreAndDealAgain) {
    const FieldCase& c = GetParam();
    const int32_t level = 6;
    Open(c.mode, level, c.mode == GameMode::Link ? LinkRecord() : ClassicRecord(6, 6));
    LevelEditor& e = Editor();
    const std::string which = c.field;
    // A field name that matches none of the first three selects the row, here and in the stored
    // value below.
    EditorNumberField* field = which == "maxSet"   ? e.maxSetInputField
                               : which == "asset"  ? e.assetTypeInputField
                               : which == "column" ? e.columnInput
                                                   : e.rowInput;
    // The reference turns false once its tile is destroyed, which a raw pointer could not tell. It
    // must be taken before the edit.
    Ref<GameTile> before = FirstTile()->RefTo(FirstTile());
    field->EndEdit(c.typed);
    // The clamped text and the stored record are checked before any time passes: only the new deal
    // is delayed.
    EXPECT_EQ(field->text(), c.shown);
    const LevelUnitData stored = Stored(c.mode, level);
    const int32_t got = which == "maxSet"   ? stored.maxAssetType()
                        : which == "asset"  ? stored.assetType
                        : which == "column" ? stored.column()
                                            : stored.row();
    EXPECT_EQ(got, c.stored);

    f.Step(kRedeal);
    EXPECT_FALSE(before);  // the old tiles are gone: the board was dealt again
    ASSERT_NE(FirstTile(), nullptr);
    EXPECT_TRUE(f.gd().isEditorMode);
    EXPECT_FALSE(f.board().timeCountDownHandle.Running());
    if (which == "column") {
        EXPECT_EQ(f.board().maxColumn, c.stored);
    }
    if (which == "row") {
        EXPECT_EQ(f.board().maxRow, c.stored);
    }
    // The dealt board must use the zero-based set from the record, not the number shown in the
    // field.
    if (which == "asset") {
        EXPECT_EQ(f.gd().currentSet, c.stored);
    }
}

// Tile set 25 is cut to 19 and stored as 18. Column and row store two more than they show, for the
// border cells: 12 is cut to 10 and stored as 12, and row 2 is within range and stored as 4. The
// face count is stored as shown.
INSTANTIATE_TEST_SUITE_P(
    LevelEditor, EditorFields,
    ::testing::Values(FieldCase{"TileSetAbove", GameMode::Link, "asset", "25", "19", 18},
                      FieldCase{"TileSetZero", GameMode::Link, "asset", "0", "1", 0},
                      FieldCase{"FacesAbove", GameMode::Link, "maxSet", "40", "30", 30},
                      FieldCase{"FacesNegative", GameMode::Classic, "maxSet", "-5", "0", 0},
                      FieldCase{"ColumnAbove", GameMode::Classic, "column", "12", "10", 12},
                      FieldCase{"RowLow", GameMode::Classic, "row", "2", "2", 4}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Rejected text must put the old number back, leave the record equal and queue no deal; the
// surviving tile shows the last.
TEST_F(LevelEditorTest, TextThatIsNoNumberChangesNothing) {
    Open(GameMode::Link, 6, LinkRecord());
    const LevelUnitData before = Stored(GameMode::Link, 6);
    Ref<GameTile> tile = FirstTile()->RefTo(FirstTile());
    Editor().maxSetInputField->EndEdit("lots");
    EXPECT_EQ(Editor().maxSetInputField->text(), "5");
    f.Step(kRedeal);
    EXPECT_EQ(Stored(GameMode::Link, 6), before);
    EXPECT_TRUE(tile);
}

TEST_F(LevelEditorTest, ChoiceListsStoreTheirPositionAndDealAgain) {
    Open(GameMode::Link, 6, LinkRecord());
    LevelEditor& e = Editor();
    TapObject(f, e.levelTypetDropdown->gameObject()->Find("Choice"));  // LevelType1 -> LevelType2
    f.Step(kRedeal);
    EXPECT_EQ(Stored(GameMode::Link, 6).levelType, LevelType::LevelType2);
    EXPECT_EQ(f.board().maxColumn, 8);
    EXPECT_EQ(f.gd().currentTileTotalCnt, 36);

    // Both changes come before the one time step, so the second must keep what the first stored,
    // and the board dealt afterwards must reflect them.
    e.movementDropdown->SetValue(3);
    e.bombCntDropdown->SetValue(2);
    f.Step(kRedeal);
    const LevelUnitData stored = Stored(GameMode::Link, 6);
    EXPECT_EQ(stored.movement(), 3);
    EXPECT_EQ(stored.bombCnt(), 2);
    EXPECT_EQ(f.board().currentLevelMoveIndex, 3);
}

// Runs on one game from start to end, so each part relies on the level the part before it left: 1,
// then 2, then past the catalogue, then the two limits.
TEST_F(LevelEditorTest, StepsThroughLevelsAndMovesTheSavedLevel) {
    Open(GameMode::Link, 1, LinkRecord());
    LevelEditor& e = Editor();
    EXPECT_FALSE(Tutorial().isTutorialMode);  // the editor ended the guided match

    // At level 1 previous does nothing: no save, no new deal.
    Ref<GameTile> tile = FirstTile()->RefTo(FirstTile());
    e.LevelPreviousBtnClick();
    f.Step(kRedeal);
    EXPECT_TRUE(tile);
    EXPECT_EQ(f.gd().currentLvIndex, 1);

    TapObject(f, e.lvInputField->gameObject()->Find("Next"));
    f.Step(kRedeal);
    EXPECT_EQ(f.gd().currentLvIndex, 2);
    EXPECT_EQ(Helper::CurrentSaveLv(), 2);
    EXPECT_EQ(e.lvInputField->text(), "2");
    EXPECT_FALSE(tile);
    EXPECT_FALSE(Tutorial().isTutorialMode);  // no tutorial while editing

    // A typed level beyond the catalogue shows a freshly generated level.
    const auto size = f.gd().catalogues.CurrentLevelData(GameMode::Link)->size();
    // Taken from the current size, so the level lies beyond the catalogue however many levels that
    // holds.
    const int32_t far = static_cast<int32_t>(size) + 5;
    e.lvInputField->EndEdit(std::to_string(far));
    f.Step(kRedeal);
    EXPECT_EQ(f.gd().currentLvIndex, far);
    const LevelUnitData generated = Stored(GameMode::Link, far);
    // The generated values are not known beforehand, so the controls are compared with the record
    // that was stored for the level.
    EXPECT_EQ(e.maxSetInputField->text(), std::to_string(generated.maxAssetType()));
    EXPECT_EQ(e.assetTypeInputField->text(), std::to_string(generated.assetType + 1));
    EXPECT_EQ(e.levelTypetDropdown->value(), static_cast<int>(generated.levelType));

    // Typed levels are clamped to 1 .. 99999.
    e.lvInputField->EndEdit("0");
    // The level index moves within EndEdit itself, so no step is needed before checking it.
    EXPECT_EQ(f.gd().currentLvIndex, 1);
    e.lvInputField->EndEdit("123456");
    EXPECT_EQ(f.gd().currentLvIndex, LevelEditor::MAX_LEVEL);
    // At the upper limit next has nowhere to go: both the current and the saved level stay at
    // MAX_LEVEL.
    e.LevelNextBtnClick();
    EXPECT_EQ(f.gd().currentLvIndex, LevelEditor::MAX_LEVEL);
    EXPECT_EQ(Helper::CurrentSaveLv(), LevelEditor::MAX_LEVEL);
}

TEST_F(LevelEditorTest, PlusAndMinusButtonsEditTheNumber) {
    Open(GameMode::Classic, 6, ClassicRecord(6, 6));
    LevelEditor& e = Editor();
    EXPECT_TRUE(Shown(e.columnInput));
    EXPECT_FALSE(Shown(e.levelTypetDropdown));
    EXPECT_EQ(e.columnInput->text(), "4");
    // Two taps before the deal add up: 4 becomes 6, stored as 8 with the border, and the single
    // step then deals 6 columns of 4 rows, 24 tiles.
    TapObject(f, e.columnInput->gameObject()->Find("Plus"));
    TapObject(f, e.columnInput->gameObject()->Find("Plus"));
    EXPECT_EQ(e.columnInput->text(), "6");
    f.Step(kRedeal);
    EXPECT_EQ(Stored(GameMode::Classic, 6).column(), 8);
    EXPECT_EQ(f.board().maxColumn, 8);
    EXPECT_EQ(f.gd().currentTileTotalCnt, 6 * 4);
}

// The controls still hold level 6's numbers when the editor opens on level 7. Filling them with
// the new level's values must not count as edits, or 12 would end up in level 7.
TEST_F(LevelEditorTest, ReopeningDoesNotWriteAnotherLevelsSettings) {
    f.SetLevel(GameMode::Link, 7, LinkRecord());
    Open(GameMode::Link, 6, LinkRecord());
    Editor().maxSetInputField->EndEdit("12");
    Editor().CloseBtnClick();  // closes: level 6 keeps 12
    f.Step(kRedeal);
    f.LeaveBoard();
    f.Enter(GameMode::Link, 7);
    Editor().CloseBtnClick();  // opens on level 7
    f.Step(0.1f);
    EXPECT_EQ(Stored(GameMode::Link, 7).maxAssetType(), 5);
    EXPECT_EQ(Editor().maxSetInputField->text(), "5");
    EXPECT_EQ(Stored(GameMode::Link, 6).maxAssetType(), 12);
}

// Writing the controls back here would put level 6's values into level 7. The edit is dropped
// instead and the controls are refilled; the 9 differs from the usual 5 so that the refill can be
// seen.
TEST_F(LevelEditorTest, ControlsOfAnotherLevelAreNotWrittenIntoTheCurrentOne) {
    LevelUnitData seven = LinkRecord();
    seven.maxAssetType(9);
    f.SetLevel(GameMode::Link, 7, seven);
    Open(GameMode::Link, 6, LinkRecord());
    // The level changes under the open editor, as when a board enters its saved level.
    f.gd().currentLvIndex = 7;
    Editor().movementDropdown->SetValue(2);
    EXPECT_EQ(Stored(GameMode::Link, 7), seven);
    EXPECT_EQ(Editor().maxSetInputField->text(), "9");
    EXPECT_EQ(Editor().lvInputField->text(), "7");
}

// Spaces around the number and a leading plus are accepted, an exponent is not. Numbers too large
// for 32 bits become the nearest limit rather than nullopt, which stays reserved for text that is
// no number.
TEST(LevelEditorNumbers, ParseDecimalIntegersOnly) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {{"12", 12},
                 {" -5 ", -5},
                 {"+7", 7},
                 {"", std::nullopt},
                 {"1e3", std::nullopt},
                 {"abc", std::nullopt},
                 {"99999999999", std::numeric_limits<int32_t>::max()},
                 {"-99999999999", std::numeric_limits<int32_t>::min()}};
    for (const Case& c : cases) EXPECT_EQ(LevelEditor::ParseNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace tp::testing
