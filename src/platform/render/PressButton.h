// The key gate. A key, a gamepad button or a browser event that stands for an on-screen button acts only
// through that button, exactly as a tap on it would: it clicks the button when a tap at the button's centre
// would click it, and does nothing otherwise. "Would click it" is the tap's own test (RaycastTop, then the
// button's interactable and active checks): the button's object is active, the button is enabled and
// interactable, and no raycast target lies over its centre (a popup's dimming cover, the tutorial's cover,
// a panel drawn above it). What the click then does is the button's own business: its listeners check the
// game state as they do for a tap (the pause button does nothing during a short pause, for one).
//
// Front ends queue a press with Input::QueueButtonPress, so it is ordered with the taps around it and runs in
// the frame's input step, where a queued tap is dispatched. Focus navigation asks WouldTapReach to skip
// controls a tap cannot reach right now.
#pragma once

#include "platform/Math.h"

namespace tp {

class Engine;
class Button;

// The screen pixel (origin bottom left) at the centre of the button's rectangle, through the main camera.
Vec2 ButtonCentreOnScreen(const Engine& engine, const Button& button);
// True when a tap at the button's centre would click this very button now.
bool WouldTapReach(Engine& engine, const Button& button);
// Clicks the button as a tap at its centre would, when WouldTapReach holds; returns whether it clicked.
bool PressButton(Engine& engine, Button& button);

}  // namespace tp
