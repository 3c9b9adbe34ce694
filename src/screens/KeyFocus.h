// Keyboard and gamepad focus: the arrow keys (or the d-pad) move a focus over what a tap could reach on the
// current screen, and Enter, Space (or the A button) press it. A focused button is pressed through the key
// gate (platform/render/PressButton.h), so only when a tap at its centre would click it; a focused tile gets
// a tap at its centre, queued like the pointer's, so the board takes or refuses it exactly as it would a
// finger. Controls a tap cannot reach now (under a cover, hidden, disabled) are never focused; a tile is
// reached while its board is shown, the level editor is closed and no panel or cover lies over it, and,
// during a guided match, only when it is one the guide points at.
//
// Tab and Shift+Tab step through the same targets in reading order (top to bottom, left to right, tiles
// among them), wrapping at either end; under a panel's cover that is the panel's own controls.
//
// Panels: when a panel (or one view of it) opens, the focus goes to its main control (popups/MainControl.h);
// when it closes, back to what was focused before it opened, once that can be reached again (a tile, the
// pause button), or to the main control of the panel left showing under it (FollowPanels).
#pragma once

#include <optional>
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
        bool main = false;     // the button is a panel's main control
    };

    explicit KeyFocus(Engine& engine) : engine_(engine) {}

    // What the focus can stand on now, in no particular order.
    std::vector<Target> Targets() const;
    // Moves to the nearest target in the direction (the first target when nothing is focused yet or the
    // focused one went away); stays when there is none that way.
    void Move(Direction direction);
    // Tab (forward) and Shift+Tab: the next or previous target in reading order, wrapping; from nothing
    // focused, the place the focus starts.
    void Step(bool forward);
    // Where the focus starts when nothing is focused: the open panel's main control, else the top-left
    // target.
    void Start();
    // Puts the focus on an open panel's main control when the panel has just opened, and back on what
    // opened it once the panel has closed. Called once a frame, before the ring is placed.
    void FollowPanels();
    // Presses the focused target, as described above; false when nothing is focused.
    bool Press();
    // The focused target where it is now (it may have moved), or nullptr; a target that can no longer be
    // reached drops the focus.
    const Target* Current();
    // Forgets the focused target.
    void Clear() { hasCurrent_ = false; }

private:
    // One open panel or view: its main control and what was focused when it opened.
    struct Layer {
        Ref<Button> main;
        Target opener{};
        bool hasOpener = false;
    };
    bool Same(const Target& a, const Target& b) const;
    // The layer's panel has closed (a panel still shrinking away has not: what opened it gets the focus back
    // once it is gone).
    bool Closed(const Layer& layer) const;
    // The target's object is shown, though a tap may not reach it yet (its view still growing).
    bool Returning(const Target& target) const;
    // The target `wanted` stands for now, when a tap could reach it.
    std::optional<Target> Reach(const Target& wanted) const;
    void Focus(const Target& target);
    Engine& engine_;
    Target current_{};
    bool hasCurrent_ = false;
    Target last_{};  // what the focus stood on last, kept after it went (a cover laid over it)
    bool hasLast_ = false;
    std::vector<Layer> layers_;  // the panels opened while the focus was followed, the top last
};

}  // namespace tp
