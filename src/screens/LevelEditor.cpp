/*
 * Fills a panel of number fields and choice lists from the current level's record and writes their
 * edits back. A control tells its listener, the listener saves the whole panel into the record
 * through SaveCurrentLevelSetting, and ResetBoard then deals the board again. Filling the panel
 * runs the other way, through LoadCurrentLevelSetting, which detaches the listeners first so that
 * showing a value is not taken for an edit. The level and mode last loaded are remembered, and a
 * save goes through only while both still match GameData. The panel is opened and closed by one
 * toggle, CloseBtnClick.
 */
#include "screens/LevelEditor.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "board/BoardController.h"
#include "board/BoardOperations.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "screens/GameTutorial.h"

namespace tp {

// ---------------------------------------------------------------- controls

void EditorNumberField::SetText(const std::string& value) {
    text_ = value;
    if (label) label->text = value;
}

// The text is stored before the listener runs, because a save reads the fields themselves and not
// the value handed to the listener.
void EditorNumberField::EndEdit(const std::string& value) {
    SetText(value);
    if (onEndEdit) {
        // The listener may write into the field and replace the listener itself (filling the controls
        // detaches and attaches them): call a copy, with a copy of what was typed.
        const auto listener = onEndEdit;
        const std::string typed = value;
        listener(typed);
    }
}

// Text that is no number counts as 0, so a step of +1 from it gives 1. The limits of a particular
// field come from its listener: with the column field at 1, Step(-1) ends the edit with "0", and
// ColumnEdit, once attached, clamps that back to 1 and rewrites the field.
void EditorNumberField::Step(int delta) {
    const int64_t now = LevelEditor::ParseNumber(text_).value_or(0);
    // The sum is taken in 64 bits, so stepping up from the largest int32 saturates instead of
    // overflowing.
    const int64_t next = std::clamp<int64_t>(now + delta, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
    EndEdit(std::to_string(next));
}

// Choosing the position already held refreshes the label but stays silent, so it causes no save
// and no new deal. With no options the only position is 0.
void EditorDropdown::SetValue(int position) {
    const int last = std::max(0, static_cast<int>(options.size()) - 1);
    const int v = std::clamp(position, 0, last);
    const bool changed = v != value_;
    value_ = v;
    Show();
    if (changed && onValueChanged) {
        const auto listener = onValueChanged;  // it may replace itself while it runs
        listener(v);
    }
}

void EditorDropdown::Next() {
    if (options.empty()) return;
    // With three options, position 2 gives 3 >= 3 and wraps to 0. A list of one option stays at 0
    // and its listener hears nothing.
    SetValue(value_ + 1 >= static_cast<int>(options.size()) ? 0 : value_ + 1);
}

void EditorDropdown::Show() {
    if (!label) return;
    // An empty list has no text for position 0, so the number itself is shown.
    label->text = value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)]
                                                            : std::to_string(value_);
}

// ---------------------------------------------------------------- the editor

namespace {
// Chooses a position without telling the listener; a list of numbers grows to show a larger one.
void ShowPosition(EditorDropdown* list, int position, bool numeric) {
    if (!list) return;
    // The list must grow before SetValue, which would otherwise clamp the position to the last
    // option. With options "0" to "3" and position 6, "4", "5" and "6" are appended, each label
    // equal to its own index.
    if (numeric)
        while (static_cast<int>(list->options.size()) <= position)
            list->options.push_back(std::to_string(list->options.size()));
    auto listener = std::move(list->onValueChanged);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly to keep
    // SetValue from calling it.
    list->onValueChanged = nullptr;
    list->SetValue(position);
    list->onValueChanged = std::move(listener);
}

void ShowNumber(EditorNumberField* field, int32_t v) {
    if (field) field->SetText(std::to_string(v));
}

// An absent field or unreadable text yields the fallback, which lets a save keep the value already
// in the record.
int32_t NumberIn(const EditorNumberField* field, int32_t fallback) {
    return field ? LevelEditor::ParseNumber(field->text()).value_or(fallback) : fallback;
}

void ShowIn(Component* c, bool show) {
    if (c) c->gameObject()->SetActive(show);
}
}  // namespace

std::optional<int32_t> LevelEditor::ParseNumber(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // std::from_chars accepts a leading minus but no plus, so the plus is skipped by hand.
    if (b < e && text[b] == '+') ++b;
    if (b >= e) return std::nullopt;
    const bool negative = text[b] == '-';
    int64_t v = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // Checked before the range error, so that trailing characters reject the text even when its
    // digits overflow: "12a" is no number, however long the digits are.
    if (ptr != last) return std::nullopt;
    // On overflow from_chars leaves v untouched at 0, so the sign noted earlier picks the limit.
    if (ec == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    if (ec != std::errc()) return std::nullopt;
    // Values that fit 64 bits but not 32 are saturated here: "3000000000" becomes 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool LevelEditor::IsOpen() const {
    GameData* gd = GameData::instance;
    return gd && gd->isEditorMode;
}

Component* LevelEditor::Board() const {
    if (Component* current = Helper::GetCurrentTileContainer()) return current;
    return tileContainer;
}

// A board that does not offer the operation is left as it is.
void LevelEditor::ResetBoard() {
    if (Component* board = Board(); board && board->HasOperation(BoardOp::ReSetupTile))
        board->Invoke(BoardOp::ReSetupTile, 0);
}

// Assigning replaces any earlier listener, so repeated calls do not stack up. The lambdas hold a
// bare `this`, so the controls must not fire after the editor is gone.
void LevelEditor::AddEventListener() {
    if (levelTypetDropdown) levelTypetDropdown->onValueChanged = [this](int v) { LevelDataChanged(v); };
    if (movementDropdown) movementDropdown->onValueChanged = [this](int v) { LevelDataChanged(v); };
    if (bombCntDropdown) bombCntDropdown->onValueChanged = [this](int v) { LevelDataChanged(v); };
    if (lvInputField) lvInputField->onEndEdit = [this](const std::string& v) { LevelInputValueChange(v); };
    if (maxSetInputField)
        maxSetInputField->onEndEdit = [this](const std::string& v) { MaxSetTypeEndEdit(v); };
    if (assetTypeInputField)
        assetTypeInputField->onEndEdit = [this](const std::string& v) { AssetTypeEndEdit(v); };
    if (columnInput) columnInput->onEndEdit = [this](const std::string& v) { ColumnEdit(v); };
    if (rowInput) rowInput->onEndEdit = [this](const std::string& v) { RowEdit(v); };
}

void LevelEditor::RemoveEventListener() {
    for (EditorDropdown* d : {levelTypetDropdown, movementDropdown, bombCntDropdown})
        if (d) d->onValueChanged = nullptr;
    for (EditorNumberField* f : {lvInputField, maxSetInputField, assetTypeInputField, columnInput, rowInput})
        if (f) f->onEndEdit = nullptr;
}

// Runs inside listeners too, when typed text is rejected, which is why the controls call copies of
// their listeners. Without GameData it returns before detaching anything.
void LevelEditor::LoadCurrentLevelSetting() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    RemoveEventListener();
    const LevelUnitData level = gd->GetCurrentLevelUnitData();
    ShowPosition(movementDropdown, level.movement(), false);
    ShowNumber(maxSetInputField, level.maxAssetType());
    ShowPosition(bombCntDropdown, std::max(0, level.bombCnt()), true);
    // The record counts asset types from 0 and the field from 1; the save subtracts the 1 again.
    ShowNumber(assetTypeInputField, level.assetType + 1);
    ShowNumber(lvInputField, gd->currentLvIndex);
    const bool classic = gd->gameMode == GameMode::Classic;
    if (classic) {
        // Columns and rows are shown 2 below the stored numbers: a stored 8 appears as 6, and the
        // save turns 6 back into 8. Both places must change together.
        ShowNumber(columnInput, level.column() - 2);
        ShowNumber(rowInput, level.row() - 2);
    } else {
        ShowPosition(levelTypetDropdown, static_cast<int>(level.levelType), false);
    }
    // Each mode shows only the settings its board reads.
    ShowIn(levelTypetDropdown, !classic);
    ShowIn(columnInput, classic);
    ShowIn(rowInput, classic);
    // Recorded only after the controls are filled; from here on a save may write them into this
    // level.
    loadedLvIndex_ = gd->currentLvIndex;
    loadedMode_ = gd->gameMode;
    AddEventListener();
}

// The mode is compared as well as the index, since the same index in another mode fills different
// controls.
bool LevelEditor::ShowsCurrentLevel() const {
    GameData* gd = GameData::instance;
    return gd && loadedLvIndex_ == gd->currentLvIndex && loadedMode_ == gd->gameMode;
}

void LevelEditor::SaveCurrentLevelSetting() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    if (!ShowsCurrentLevel()) {
        // The level changed under the editor (a board entering its level): the controls show another
        // level's settings, which must not overwrite this one. Show this level's instead.
        LoadCurrentLevelSetting();
        return;
    }
    // Starts from the stored record, so settings that have no control, or whose control is absent,
    // keep their values.
    LevelUnitData level = gd->GetCurrentLevelUnitData();
    if (movementDropdown) level.movement(movementDropdown->value());
    level.maxAssetType(NumberIn(maxSetInputField, level.maxAssetType()));
    if (bombCntDropdown) level.bombCnt(bombCntDropdown->value());
    level.assetType = NumberIn(assetTypeInputField, level.assetType + 1) - 1;
    if (gd->gameMode == GameMode::Classic) {
        level.column(NumberIn(columnInput, level.column() - 2) + 2);
        level.row(NumberIn(rowInput, level.row() - 2) + 2);
    } else if (levelTypetDropdown) {
        level.levelType = static_cast<LevelType>(levelTypetDropdown->value());
    }
    gd->SetCurrenLevelUnitData(level);
    gd->SaveLevelData();
}

// The position is ignored because the save reads every control, which lets the number fields reuse
// this with a dummy 0.
void LevelEditor::LevelDataChanged(int val) {
    (void)val;
    SaveCurrentLevelSetting();
    ResetBoard();
}

// The clamped number has to be back in the field before the caller saves, as the save reads the
// field. SetText tells no listener, so this does not start another edit.
std::optional<int32_t> LevelEditor::Clamped(EditorNumberField* field, const std::string& val, int32_t lo,
                                            int32_t hi) {
    const std::optional<int32_t> typed = ParseNumber(val);
    if (!typed) {
        // Not a number: the field shows the level's value again and nothing changes.
        LoadCurrentLevelSetting();
        return std::nullopt;
    }
    const int32_t v = std::clamp(*typed, lo, hi);
    if (field) field->SetText(std::to_string(v));
    return v;
}

void LevelEditor::MaxSetTypeEndEdit(const std::string& val) {
    if (!Clamped(maxSetInputField, val, 0, 30)) return;
    SaveCurrentLevelSetting();
    ResetBoard();
}

void LevelEditor::AssetTypeEndEdit(const std::string& val) {
    if (Clamped(assetTypeInputField, val, 1, GameData::TILE_SET_COUNT)) LevelDataChanged(0);
}

void LevelEditor::ColumnEdit(const std::string& val) {
    if (Clamped(columnInput, val, 1, GameData::TILE_MAX_COLUMN)) LevelDataChanged(0);
}

void LevelEditor::RowEdit(const std::string& val) {
    if (Clamped(rowInput, val, 1, GameData::TILE_MAX_ROW)) LevelDataChanged(0);
}

// Changes the index only. Callers save the old level before it and load the new one after it;
// until that load, ShowsCurrentLevel is false.
void LevelEditor::SetCurrentLevelIndex(int32_t val) {
    GameData* gd = GameData::instance;
    if (!gd) return;
    Helper::CurrentSaveLv(val);
    gd->currentLvIndex = val;
}

void LevelEditor::GoToLevel(int32_t target) {
    GameData* gd = GameData::instance;
    if (!gd) return;
    target = std::clamp(target, MIN_LEVEL, MAX_LEVEL);
    // Also reached through clamping: typing 0 on level 1 gives 1 again, so the field is rewritten
    // and neither a save nor a new deal follows.
    if (target == gd->currentLvIndex) {
        ShowNumber(lvInputField, gd->currentLvIndex);
        return;
    }
    // Must come before the index changes, while the controls still belong to the current level.
    SaveCurrentLevelSetting();
    SetCurrentLevelIndex(target);
    LoadCurrentLevelSetting();
    ResetBoard();
}

void LevelEditor::LevelInputValueChange(const std::string& val) {
    const std::optional<int32_t> typed = ParseNumber(val);
    if (!typed) {
        LoadCurrentLevelSetting();
        return;
    }
    GoToLevel(*typed);
}

void LevelEditor::LevelPreviousBtnClick() {
    if (GameData* gd = GameData::instance) GoToLevel(gd->currentLvIndex - 1);
}

// Unlike GoToLevel, this saves and deals again even when the clamp leaves the level number
// unchanged.
void LevelEditor::LevelNextBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    SaveCurrentLevelSetting();
    // Clamped before it is stored, so the saved level never passes the last level either.
    SetCurrentLevelIndex(std::clamp(PlayerData::NextLevel(gd->currentLvIndex), MIN_LEVEL, MAX_LEVEL));
    LoadCurrentLevelSetting();
    ResetBoard();
}

void LevelEditor::CloseBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    const bool opening = !gd->isEditorMode;
    // Edits are stored before the board reloads its level data below.
    if (!opening) SaveCurrentLevelSetting();
    gd->isEditorMode = opening;
    if (opening) {
        // The boards skip their tutorials while the editor is open: end one that is showing.
        if (gd->gameTutorial) gd->gameTutorial->StopTutorial();
        LoadCurrentLevelSetting();
    }
    if (gameUI) gameUI->SetActive(!opening);
    if (panel) panel->SetActive(opening);
    Component* board = Board();
    // The mode and the panels have already switched by now; without an active board there is just
    // nothing to reload.
    if (!board || !board->isActiveAndEnabled()) return;
    board->Invoke(BoardOp::LoadLevelData, 0);
    board->Invoke(BoardOp::ResumeBomb, 0);
    if (opening) {
        // No clock while editing: a time-up panel must not open over the editor.
        if (auto* b = dynamic_cast<BoardController*>(board)) b->StopTimeCountDown();
    } else {
        board->Invoke(BoardOp::StartTimeCountDown, 0);
    }
    board->Invoke(BoardOp::StartHintCountDown, 0);
}

}  // namespace tp
