// The operations a board runs by name, defined once: BoardController registers each of them, and the HUD, the
// panels, the level editor and the bomb display ask the board of the current mode for them. A misspelt name
// is then a compile error instead of a warning in the log.
#pragma once

#include <initializer_list>

namespace tp::BoardOp {

// The HUD's buttons.
inline constexpr const char* ShuffleBtnClick = "ShuffleBtnClick";
inline constexpr const char* HintBtnClick = "HintBtnClick";
inline constexpr const char* SwitchSetBtnClick = "SwitchSetBtnClick";
inline constexpr const char* PauseBtnClick = "PauseBtnClick";
inline constexpr const char* TimeBtnClick = "TimeBtnClick";
inline constexpr const char* LevelEditorBtnClick = "LevelEditorBtnClick";
// The clocks, bombs and the deal, asked for by panels and the editor.
inline constexpr const char* StartTimeCountDown = "StartTimeCountDown";
inline constexpr const char* StartHintCountDown = "StartHintCountDown";
inline constexpr const char* ResumeBomb = "ResumeBomb";
inline constexpr const char* ReSetupTile = "ReSetupTile";
inline constexpr const char* BombExploded = "BombExploded";
inline constexpr const char* LoadLevelData = "LoadLevelData";

inline constexpr const char* kAll[] = {ShuffleBtnClick,    HintBtnClick,       SwitchSetBtnClick,
                                       PauseBtnClick,      TimeBtnClick,       LevelEditorBtnClick,
                                       StartTimeCountDown, StartHintCountDown, ResumeBomb,
                                       ReSetupTile,        BombExploded,       LoadLevelData};

}  // namespace tp::BoardOp

namespace tp {

// Whether a board that is off the screen (the level was left) is still asked.
enum class IfBoardHidden { Ask, Skip };

// Asks the board of the current mode to run `operations`, in order, on the next pass of deferred calls.
// False, and nothing asked, when there is no board (or it is hidden and `hidden` is Skip).
bool AskCurrentBoard(std::initializer_list<const char*> operations,
                     IfBoardHidden hidden = IfBoardHidden::Ask);

}  // namespace tp
