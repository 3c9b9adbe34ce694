// The level editor's developer key (F2 on the desktop). It stands for the editor's own buttons: the HUD's
// Editor button while the editor is closed, the panel's Close button while it is open, and presses that
// button through the key gate (platform/render/PressButton.h), so it does exactly what a tap on the button
// would do and nothing past a cover or a panel. The Editor button is a developer option: hidden, and so out
// of the key's reach, until ShowLevelEditorButton.
#pragma once

namespace tp {

class Button;
class Engine;
class LevelEditor;

LevelEditor* FindLevelEditor(Engine& engine);
// The button the key stands for now, or nullptr.
Button* LevelEditorKeyControl(Engine& engine);
// Queues a press of that button; it is read in the next frame's input step, in turn with the taps.
void PressLevelEditorKey(Engine& engine);
// Shows (or hides) the HUD's Editor button.
void ShowLevelEditorButton(Engine& engine, bool shown = true);

}  // namespace tp
