// A gamepad's left stick as focus moves: pushed past half way it moves the focus one step, the way it leans
// most, as the d-pad does; held there it steps again as a held arrow key repeats; it has to come back under
// a third of the way before the next push counts. A stick at rest reads a little off centre on most pads
// (up to a tenth of the way, more on worn ones): that is far inside the threshold, so a resting stick never
// moves the focus.
//
// SDL reports a stick only when it moves, so the repeats of a stick held still come from the clock: Due()
// is asked once a frame, and SecondsUntilDue() tells the front end's idle rule when the next one is.
#pragma once

#include <SDL.h>

#include <map>

#include "KeyActions.h"

namespace tp {

class StickSteps {
public:
    static constexpr int kPush = 16384;          // of 32767: a step
    static constexpr int kRelease = 10923;       // a third of the way: back at rest
    static constexpr double kFirstRepeat = 0.5;  // seconds held before the first repeat
    static constexpr double kRepeat = 0.125;     // seconds between repeats after it

    // An axis event (other axes than the left stick's are left alone) or a pad going away, at `now`
    // seconds of real time; the move it makes at once, or KeyAction::None.
    KeyAction Handle(const SDL_Event& event, double now);
    // The repeat due by `now` of a stick held past the threshold, or KeyAction::None. One at most per call:
    // a late frame does not fire a burst.
    KeyAction Due(double now);
    // Seconds from `now` until the next repeat; negative when no stick is held.
    double SecondsUntilDue(double now) const;
    // Forgets every stick (they read as at rest until they move again).
    void Reset() { pads_.clear(); }

private:
    struct Pad {
        int x = 0, y = 0;  // SDL's axes: x grows to the right, y downwards
        KeyAction held = KeyAction::None;
        double nextRepeat = 0;
    };
    std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace tp
