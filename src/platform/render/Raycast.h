// Taps on interface elements: the top-most raycast target under the point takes the tap; when it sits on or
// under an interactable button, that button is clicked. A target without a button swallows the tap.
#pragma once

#include "platform/Math.h"

namespace tp {

class Engine;
class Button;
class Graphic;

// The top-most raycast target at a screen point (pixels, origin bottom left), or nullptr.
Graphic* RaycastTop(Engine& engine, Vec2 screen);
// The button a tap at the point would click: the top-most target's button when it is interactable and
// active, else nullptr.
Button* ButtonUnderPoint(Engine& engine, Vec2 screen);
// Clicks the button under the point if any; returns it.
Button* DispatchClick(Engine& engine, Vec2 screen);

}  // namespace tp
