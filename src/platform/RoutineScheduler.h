// The routines of one engine: started on a host component, stepped once a frame by the engine's frame loop
// (after the deferred calls, before the tweens), stopped with their handle or their host. What each wait
// means is in Routine.h.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Routine.h"

namespace tp {

class Component;
class Engine;

// One started routine.
struct RoutineSlot {
    Routine::Handle handle = nullptr;
    Component* host = nullptr;
    std::weak_ptr<const void> hostAlive;
    bool running = false;  // inside resume: a Stop then only marks it
    bool stopped = false;

    // Marks the routine stopped and frees its frame, unless it is running now: then the frame is freed as
    // soon as it suspends.
    void Stop();
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    ~RoutineScheduler() { StopAll(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` at once up to its first wait; an inactive or missing host gets none (logged).
    RoutineHandle Start(Component* host, Routine routine);
    // One pass: every routine whose wait has ended goes on; routines of a destroyed or inactive host stop.
    void Run();
    void StopHostedBy(const Component* host);
    void StopAll();
    size_t RunningCount() const;
    // Seconds until the first wait ends: 0 for a wait on the next frame or a condition (tested every frame),
    // infinity with no routine waiting. Waits on game time count only while the app is not paused.
    double SecondsUntilDue() const;

private:
    void Resume(const std::shared_ptr<RoutineSlot>& slot);
    bool WaitOver(RoutineWait& wait);

    Engine& engine_;
    std::vector<std::shared_ptr<RoutineSlot>> slots_;
};

}  // namespace tp
