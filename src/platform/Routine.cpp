/*
 * Covers the ownership of a coroutine frame, the start of a wait and the caller's handle to a
 * started routine. A Routine destroys its frame unless Release has passed it on. When a routine
 * suspends, BeginWait writes into its promise what the scheduler later compares with the clocks.
 */
#include "platform/Routine.h"

#include "platform/Engine.h"
#include "platform/RoutineScheduler.h"

namespace tp {

// Without the self check, a self-move would destroy the frame it keeps. Clearing the source leaves
// one owner, so the frame isn't destroyed twice.
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {
void BeginWait(Routine::promise_type& promise, RoutineWait::Kind kind, double seconds,
               std::function<bool()> condition) {
    Engine* engine = Engine::Current();
    RoutineWait& w = promise.wait;
    w.kind = kind;
    w.frame = engine ? engine->frameCount() : 0;
    double now = 0;
    if (engine)
        now = kind == RoutineWait::Kind::RealSeconds ? engine->realtimeSinceStartup() : engine->time();
    // At game time 12 a wait of 0.5 s gives until = 12.5. With no current engine the clock counts
    // as 0.
    w.until = now + seconds;
    w.condition = std::move(condition);
}
}  // namespace detail

bool RoutineHandle::Running() const {
    // The handle doesn't keep the slot alive; a slot already dropped counts as not running.
    auto slot = slot_.lock();
    return slot && !slot->stopped;
}

void RoutineHandle::Stop() {
    if (auto slot = slot_.lock()) slot->Stop();
}

// The parameters are taken by value so that they live in the coroutine frame; references could
// dangle by the time the wait ends.
Routine DelayedAction(float seconds, bool realTime, std::function<void()> action) {
    if (realTime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    action();
}

Routine ConditionalAction(std::function<bool()> condition, std::function<void()> action) {
    co_await WaitUntil(std::move(condition));
    action();
}

}  // namespace tp
