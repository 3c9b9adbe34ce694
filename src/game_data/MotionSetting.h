// Reduced motion: whether the looping decorations (button breathing, panel pulses, the bomb's throb, the
// tutorial hand's tapping, the selection glow) and the wobble of a wrong tap stand still. It is a picture
// setting only: no timer, tween duration, delay or callback of play depends on it, so a level plays to
// the same frame either way.
//
// The player's choice is kept in the preferences store under its own key, "reducedMotion" (1 or 0), not
// in the player record, so the record stays exactly what every build reads and writes. With no choice
// stored, the system's wish applies (the browser's prefers-reduced-motion on the web); off by default.
#pragma once

namespace tp {

class Preferences;

class MotionSetting {
public:
    static constexpr const char* kKey = "reducedMotion";

    // Whether motion is reduced now.
    static bool Reduced();
    // The player's choice, stored when a store is given; it outranks the system's wish from then on.
    static void Choose(bool reduced, Preferences* store);
    // Reads the stored choice, if any (start-up).
    static void Load(Preferences* store);
    // What the system asks for (front ends).
    static void SetSystemPrefersReduced(bool reduced);
    // Back to no choice and no system wish (tests).
    static void Reset();
    // Grows by one at every change of Reduced(), so components can notice a change without a callback.
    static unsigned Generation();
};

}  // namespace tp
