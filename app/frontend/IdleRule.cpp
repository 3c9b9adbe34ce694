/*
 * Picks the shortest of three waits, the caller's limit, the engine's next due work and the
 * decorative frame rate, and keeps the reason that won. A busy front end skips the comparison and
 * gets zero.
 */
#include "IdleRule.h"

#include <algorithm>

#include "platform/Engine.h"

namespace tp {

const char* IdleRule::Name(Reason reason) {
    switch (reason) {
        case Reason::Busy:
            return "busy";
        case Reason::Input:
            return "input";
        case Reason::Tween:
            return "tween";
        case Reason::Routine:
            return "routine";
        case Reason::Invoke:
            return "invoke";
        case Reason::Loop:
            return "loop";
        case Reason::LongestWait:
            return "longestWait";
    }
    return "?";
}

IdleRule::Wait IdleRule::NextFrame(const Engine& engine, bool busy, double longestWait) {
    if (busy) return {0, Reason::Busy};
    Engine::NextWork next = engine.NextDue();
    Wait wait{longestWait, Reason::LongestWait};
    // A tie goes to the work: due in 1.0 s against a limit of 1.0, it reports its own cause.
    // Overdue work, a negative time, becomes 0.
    if (next.seconds <= wait.seconds) {
        wait.seconds = std::max(0.0, next.seconds);
        switch (next.cause) {
            case Engine::NextWork::Cause::Input:
                wait.reason = Reason::Input;
                break;
            case Engine::NextWork::Cause::Tween:
                wait.reason = Reason::Tween;
                break;
            case Engine::NextWork::Cause::Invoke:
                wait.reason = Reason::Invoke;
                break;
            case Engine::NextWork::Cause::Routine:
            case Engine::NextWork::Cause::Nothing:
                wait.reason = Reason::Routine;
                break;
        }
    }
    // A loop that asks for fewer frames (a slow breathing pulse) gets no more.
    if (next.decorativeMotion) {
        // The rate is held between 1 and 30: 60 waits 1/30 s, 10 waits 0.1 s, and 0 waits 1 s
        // instead of dividing by zero.
        const double loopWait = 1.0 / std::min(kLoopFrameRate, std::max(next.decorativeRate, 1.0));
        if (loopWait < wait.seconds) wait = {loopWait, Reason::Loop};
    }
    return wait;
}

}  // namespace tp
