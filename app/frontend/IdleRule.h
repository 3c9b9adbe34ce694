// The one idle rule both front ends follow: how long after a frame began the next one is due. Until then a
// front end waits for input (the desktop blocks on its events, the web loop skips animation frames) instead
// of running at the display's rate while the game waits on a clock.
#pragma once

namespace tp {

class Engine;

struct IdleRule {
    // The longest wait: work posted from other threads (the ad network) is picked up this soon, and game time
    // keeps pace with real time (the engine cuts a longer frame down to a third of a second).
    static constexpr double kMaxWaitSeconds = 0.25;
    // Motion made only of tweens that loop forever (a breathing button, a pulsing star, a bomb's beat) is
    // shown at this rate: smooth to the eye at half the cost of a 60 Hz display. Game time is not touched.
    static constexpr double kLoopFrameRate = 30;

    // Seconds after the start of the last frame until the next frame must run; 0: at the display's next
    // frame. `busy`: the front end has a reason of its own to run the next frame (an ad card counting down, a
    // screenshot asked for, work posted by a service).
    static double SecondsUntilNextFrame(const Engine& engine, bool busy);
};

}  // namespace tp
