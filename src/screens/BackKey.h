// The back key: Escape on the desktop, the browser's Back. It stands for one on-screen control of the
// current screen and presses it through the key gate (platform/render/PressButton.h), so it does exactly
// what a tap on that control would do, and nothing when a tap would not reach it (a cover over it, the
// control hidden or disabled, a panel still opening or closing above it).
#pragma once

namespace tp {

class Button;
class Engine;

// The control the back key stands for now: the game screen's pause button while the game screen is shown;
// none on the main menu.
Button* BackControl(Engine& engine);
// Queues a press of the back control; it is read in the next frame's input step, in turn with the taps.
void PressBackKey(Engine& engine);

}  // namespace tp
