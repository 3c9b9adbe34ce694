#include "IdleRule.h"

#include <algorithm>

#include "platform/Engine.h"

namespace tp {

double IdleRule::SecondsUntilNextFrame(const Engine& engine, bool busy) {
    if (busy) return 0;
    Engine::NextWork next = engine.NextDue();
    double wait = std::min(next.seconds, kMaxWaitSeconds);
    if (next.loopingTweens) wait = std::min(wait, 1.0 / kLoopFrameRate);
    return std::max(0.0, wait);
}

}  // namespace tp
