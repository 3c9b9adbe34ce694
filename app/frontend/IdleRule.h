// The one idle rule both front ends follow: how long after a frame began the next one is due. Until then a
// front end waits for input (the desktop blocks on its events, the web loop skips animation frames) instead
// of running at the display's rate while the game waits on a clock.
#pragma once

#include <cstdint>
#include <limits>

namespace tp {

class Engine;

struct IdleRule {
    // The longest wait of a front end that polls something in its frames (the web page: the network's
    // reachability, the reduced-motion wish). Work posted by a service and input wake the loop at once, and
    // the frame after a wait may move game time on by the whole wait (Engine::Frame), so this only bounds how
    // late what it polls is seen. The desktop polls nothing and waits for as long as nothing is due.
    static constexpr double kMaxWaitSeconds = 1.0;
    static constexpr double kNoLongestWait = std::numeric_limits<double>::infinity();
    // Motion that only decorates (tweens that loop forever or are marked decorative: a breathing button, a
    // pulsing star, a bomb's beat, the hint button's pulse) is shown at this rate: smooth to the eye at half
    // the cost of a 60 Hz display, or at the lower rate every one of them asks for (Tween::SetDecorativeRate:
    // a slow breathing pulse). Game time is not touched.
    static constexpr double kLoopFrameRate = 30;

    // Why the next frame runs when it does.
    enum class Reason : uint8_t {
        Busy,         // the front end's own reason
        Input,        // input, a scene or components to start, queued for the next frame
        Tween,        // a playing tween that ends
        Routine,      // a routine's step is due (a timed wait, or one on the next frame or a condition)
        Invoke,       // a delayed call is due
        Loop,         // only decorative motion moves: the loop rate
        LongestWait,  // nothing is due sooner than the longest wait
    };
    static constexpr int kReasons = 7;
    static const char* Name(Reason reason);

    struct Wait {
        double seconds = 0;  // after the start of the last frame; 0: at the display's next frame
        Reason reason = Reason::Busy;
    };
    // The wait until the next frame must run, at most `longestWait`. `busy`: the front end has a reason of
    // its own to run the next frame (an ad card counting down, a screenshot asked for, work posted by a
    // service).
    static Wait NextFrame(const Engine& engine, bool busy, double longestWait = kMaxWaitSeconds);
    static double SecondsUntilNextFrame(const Engine& engine, bool busy,
                                        double longestWait = kMaxWaitSeconds) {
        return NextFrame(engine, busy, longestWait).seconds;
    }
};

}  // namespace tp
