// The level editor: a panel over the game screen for tuning the level records of the catalogue while a board
// is shown. Each change is stored into the in-memory catalogue and the board is dealt again at once. While it
// is open, GameData::isEditorMode is true and the boards skip their tutorials and timers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_data/GameTypes.h"
#include "platform/Component.h"

namespace tp {

class Button;
class GameObject;
class Text;

// A number field: shows its text; editing ends with EndEdit, which stores the text and tells the listener.
class EditorNumberField : public Component {
public:
    Text* label = nullptr;  // shows `text`
    std::function<void(const std::string&)> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text without telling anybody (as filling the field from code does).
    void SetText(const std::string& value);
    // The user has typed `value` and left the field.
    void EndEdit(const std::string& value);
    // Steps the number shown by `delta` and ends the edit (the field's - and + buttons).
    void Step(int delta);

private:
    std::string text_;
};

// A choice list: one of `options`, by position; a change of position tells the listener.
class EditorDropdown : public Component {
public:
    Text* label = nullptr;  // shows the chosen option
    std::vector<std::string> options;
    std::function<void(int)> onValueChanged;

    int value() const { return value_; }
    // Chooses a position (clamped to the options); tells the listener when it changed.
    void SetValue(int position);
    // The next option, wrapping after the last (a tap on the list).
    void Next();

private:
    void Show();
    int value_ = 0;
};

class LevelEditor : public Component {
public:
    static constexpr int32_t MIN_LEVEL = 1;
    static constexpr int32_t MAX_LEVEL = 99999;

    // ---- Scene data
    EditorNumberField* lvInputField = nullptr;
    EditorDropdown* levelTypetDropdown = nullptr;  // Link only
    EditorDropdown* movementDropdown = nullptr;
    EditorDropdown* bombCntDropdown = nullptr;
    EditorNumberField* maxSetInputField = nullptr;
    EditorNumberField* assetTypeInputField = nullptr;
    EditorNumberField* columnInput = nullptr;  // Classic only
    EditorNumberField* rowInput = nullptr;     // Classic only
    GameObject* gameUI = nullptr;              // the HUD root, hidden while the editor is open
    GameObject* panel = nullptr;               // the editor's own panel
    Button* closeBtn = nullptr;                // the panel's Close button (the toggle)
    Button* openBtn = nullptr;           // the HUD's Editor button: a developer option, hidden by default
    Component* tileContainer = nullptr;  // used when no board of the current mode is found

    void LoadCurrentLevelSetting();
    void SaveCurrentLevelSetting();
    void AddEventListener();
    void RemoveEventListener();
    void LevelDataChanged(int val);
    void LevelInputValueChange(const std::string& val);
    void MaxSetTypeEndEdit(const std::string& val);
    void AssetTypeEndEdit(const std::string& val);
    void ColumnEdit(const std::string& val);
    void RowEdit(const std::string& val);
    void LevelNextBtnClick();
    void LevelPreviousBtnClick();
    void SetCurrentLevelIndex(int32_t val);
    void CloseBtnClick();

    bool IsOpen() const;
    // A decimal integer (optional sign, surrounding spaces allowed), saturated to the int32 range; none for
    // anything else.
    static std::optional<int32_t> ParseNumber(const std::string& text);

private:
    // The board the editor works on: that of the current mode.
    Component* Board() const;
    void ResetBoard();
    void GoToLevel(int32_t target);
    // Parses, clamps and writes the clamped number back into the field; none when the text is no number.
    std::optional<int32_t> Clamped(EditorNumberField* field, const std::string& val, int32_t lo, int32_t hi);
    // The level whose settings the controls show: they are written back only into that level.
    bool ShowsCurrentLevel() const;
    int32_t loadedLvIndex_ = -1;
    GameMode loadedMode_ = GameMode::Link;
};

}  // namespace tp
