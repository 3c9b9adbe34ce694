// Routines: C++20 coroutines hosted by a component and stepped by the frame loop.
//   Routine Blink(Foo* self) { co_await WaitForSeconds(0.5f); ...; co_await NextFrame(); }
// A routine runs at once up to its first wait. A wait never ends in the frame that started it, except
// WaitUntil, whose condition is tested at every pass of routines. A routine stops when its handle is
// stopped or its host is deactivated or destroyed. An exception inside it is logged and reported.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "platform/Coroutine.h"

namespace tp {

struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double until = 0;      // game or real time at which the wait ends
    uint64_t frame = 0;    // frame in which the wait began
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

namespace detail {
// Fills the wait of the suspending routine from the current engine's clocks.
void BeginWait(Routine::promise_type& promise, RoutineWait::Kind kind, double seconds,
               std::function<bool()> condition);
template <RoutineWait::Kind K>
struct TimedWait {
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { BeginWait(h.promise(), K, seconds, condition); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits for `seconds` of game time (stops while the app is paused; each frame's share is clamped to 1/3 s).
inline detail::TimedWait<RoutineWait::Kind::GameSeconds> WaitForSeconds(float seconds) { return {seconds, {}}; }
// Waits for `seconds` of real time.
inline detail::TimedWait<RoutineWait::Kind::RealSeconds> WaitForSecondsRealtime(float seconds) { return {seconds, {}}; }
// Waits until the next frame.
inline detail::TimedWait<RoutineWait::Kind::NextFrame> NextFrame() { return {0, {}}; }
// Waits until `condition` returns true (tested once per pass of routines).
inline detail::TimedWait<RoutineWait::Kind::Until> WaitUntil(std::function<bool()> condition) {
    return {0, std::move(condition)};
}

struct RoutineSlot;
// Handle of a running routine; Stop() ends it without running the rest. Safe after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineSlot> slot) : slot_(std::move(slot)) {}
    bool Running() const;
    void Stop();
    explicit operator bool() const { return Running(); }

private:
    std::weak_ptr<RoutineSlot> slot_;
};

// Ready-made routines for delayed and conditional actions.
Routine DelayedAction(float seconds, bool realTime, std::function<void()> action);
Routine ConditionalAction(std::function<bool()> condition, std::function<void()> action);

}  // namespace tp
