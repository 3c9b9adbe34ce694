// Keyboard and gamepad focus: the arrow keys (or the d-pad) move a focus over what a tap could reach on the
// current screen, and Enter, Space (or the A button) press it. A focused button is pressed through the key
// gate (platform/render/PressButton.h), so only when a tap at its centre would click it; a focused tile gets
// a tap at its centre, queued like the pointer's, so the board takes or refuses it exactly as it would a
// finger. Controls a tap cannot reach now (under a cover, hidden, disabled) are never focused; a tile is
// reached while its board is shown, the level editor is closed and no panel or cover lies over it, and,
// during a guided match, only when it is one the guide points at.
#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace tp {

class Button;
class Engine;
class GameObject;

class KeyFocus {
public:
    enum class Direction { Left, Right, Up, Down };

    struct Target {
        Ref<Button> button;    // a button, or
        Ref<GameObject> tile;  // a tile of the board in play
        Vec2 screen;           // its centre on the screen (pixels, origin bottom left)
        Rect world;            // what the focus ring goes round: the button's rectangle or the tile's cell
    };

    explicit KeyFocus(Engine& engine) : engine_(engine) {}

    // What the focus can stand on now, in no particular order.
    std::vector<Target> Targets() const;
    // Moves to the nearest target in the direction (the first target when nothing is focused yet or the
    // focused one went away); stays when there is none that way.
    void Move(Direction direction);
    // Presses the focused target, as described above; false when nothing is focused.
    bool Press();
    // The focused target where it is now (it may have moved), or nullptr; a target that can no longer be
    // reached drops the focus.
    const Target* Current();
    // Forgets the focused target.
    void Clear() { hasCurrent_ = false; }

private:
    bool Same(const Target& a, const Target& b) const;
    Engine& engine_;
    Target current_{};
    bool hasCurrent_ = false;
};

}  // namespace tp
