// The back key: Escape on the desktop, the browser's Back, a gamepad's B. It stands for the open panel's own
// way back (popups/WayBack.h: Resume on the pause panel, the close button of How to play, ...), else for the
// game screen's pause button, and presses it through the key gate (platform/render/PressButton.h), so it
// does exactly what a tap on that control would do, and nothing when a tap would not reach it (a cover over
// it, the control hidden or disabled, a panel still opening or closing above it). While a tutorial's guided
// step is shown it stands for nothing: the guide says what to touch.
#pragma once

namespace tp {

class Button;
class Engine;

// The control the back key stands for now: the way back of the panel on top; without one, the game screen's
// pause button while the game screen is shown; none on the main menu with no panel open, nor during a
// tutorial's guided step.
Button* BackControl(Engine& engine);
// Queues a press of the back control; it is read in the next frame's input step, in turn with the taps.
void PressBackKey(Engine& engine);

}  // namespace tp
