/*
 * Carries input from the front end to the focus and its ring. An event is turned into an action,
 * either by the key table or by the stick's own state, and Act carries it out and then brings the
 * ring up to date. BeforeDraw does the same update for each frame and adds the repeats of a held
 * stick, which no event announces. Both paths share the key mode flag, which decides whether the
 * ring shows.
 */
#include "Keys.h"

#include <memory>

#include "FrontEnd.h"
#include "platform/Engine.h"
#include "screens/BackKey.h"
#include "screens/LevelEditorKey.h"

namespace tp {

void KeyControl::Handle(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERAXISMOTION || event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // The stick sees the event even while the game is covered, so a release or a removed pad
        // is still recorded; only the resulting move is dropped.
        const KeyAction move = stick_.Handle(event, engine_.realtimeSinceStartup());
        if (!Covered()) Act(move);
        return;
    }
    Act(KeyActionFor(event));
}

void KeyControl::Move(KeyAction move) {
    // With the ring hidden and a target already focused, the first key only reveals it and the
    // second one moves. With no target there is nothing to reveal, so the first key goes on to the
    // switch.
    const bool revealOnly = !keyMode_ && focus_.Current();
    keyMode_ = true;
    if (revealOnly) return;
    // From the focused target, or to where the focus starts when none is.
    switch (move) {
        case KeyAction::MoveLeft:
            return focus_.Move(KeyFocus::Direction::Left);
        case KeyAction::MoveRight:
            return focus_.Move(KeyFocus::Direction::Right);
        case KeyAction::MoveUp:
            return focus_.Move(KeyFocus::Direction::Up);
        case KeyAction::Next:
            return focus_.Step(true);
        case KeyAction::Previous:
            return focus_.Step(false);
        default:
            return focus_.Move(KeyFocus::Direction::Down);
    }
}

void KeyControl::Act(KeyAction action) {
    if (action == KeyAction::None) return;
    focus_.FollowPanels();  // a panel that opened since the last frame takes the focus before the key acts
    switch (action) {
        case KeyAction::None:
            return;
        case KeyAction::MoveLeft:
        case KeyAction::MoveRight:
        case KeyAction::MoveUp:
        case KeyAction::MoveDown:
        case KeyAction::Next:
        case KeyAction::Previous:
            Move(action);
            break;
        case KeyAction::Press:
            // With the ring hidden or nothing focused, a press becomes a downward move, which
            // reveals the focus or gives it a starting place instead of pressing something unseen.
            if (keyMode_ && focus_.Current())
                focus_.Press();
            else
                Move(KeyAction::MoveDown);
            break;
        case KeyAction::Back:
            // The player is on the keys: the panel the back control opens shows the focus at once.
            keyMode_ = true;
            PressBackKey(engine_);
            break;
        case KeyAction::LevelEditor:
            PressLevelEditorKey(engine_);
            break;
        case KeyAction::Pointer:
            keyMode_ = false;
            break;
    }
    BeforeDraw();
}

void KeyControl::BeforeDraw() {
    // Due is asked before Covered, and asking sets the next repeat time, so a repeat that falls
    // due under the card is used up there and does not fire when the card goes.
    if (const KeyAction repeat = stick_.Due(engine_.realtimeSinceStartup());
        repeat != KeyAction::None && !Covered())
        Move(repeat);
    focus_.FollowPanels();
    if (keyMode_)
        ring_.Follow(focus_.Current());
    else
        ring_.Hide();
}

double KeyControl::SecondsUntilRepeat() const {
    return stick_.SecondsUntilDue(engine_.realtimeSinceStartup());
}

void WireKeys(Engine& engine, FrontEnd& frontEnd) {
    // The three callbacks share ownership, so the KeyControl lives as long as the front end holds
    // any of them. It keeps references to the engine and the front end, which must outlive it.
    auto keys = std::make_shared<KeyControl>(engine);
    keys->covered = [&frontEnd] { return frontEnd.AdCardShowing(); };
    frontEnd.onInput = [keys](const SDL_Event& event) { keys->Handle(event); };
    frontEnd.beforeDraw = [keys] { keys->BeforeDraw(); };
    frontEnd.inputDue = [keys] { return keys->SecondsUntilRepeat(); };
}

}  // namespace tp
