/*
 * Owns the frames of started routines and decides on each pass which may go on. Start moves a
 * frame into a shared slot and resumes it at once; Run later checks host and wait, then resumes
 * through the same Resume. Every ending, whether by completion, exception, handle or host, goes
 * through RoutineSlot::Stop, which frees the frame. Stopped slots can stay in slots_ until the end
 * of the next Run, so the other methods must allow for them.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace tp {

void RoutineSlot::Stop() {
    stopped = true;
    // Destroying a coroutine while it executes is undefined, so a routine that stops itself is
    // only marked, and Resume calls Stop again once it has suspended. Nulling the handle makes
    // repeated calls harmless.
    if (!running && handle) {
        handle.destroy();
        handle = nullptr;
    }
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    // From here on the frame belongs to this function, so the refusal below must destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!host || host->destroyed() || !host->gameObject() || !host->gameObject()->activeInHierarchy()) {
        Log::Warning("a routine cannot start on an inactive or missing host");
        h.destroy();
        return {};
    }
    auto slot = std::make_shared<RoutineSlot>();
    slot->handle = h;
    slot->host = host;
    slot->hostAlive = host->LifetimeToken();
    // Stored before the first resume, so that a routine which stops its host's routines in its
    // first step is found too.
    slots_.push_back(slot);
    Resume(slot);
    return RoutineHandle(slot);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineSlot>& slot) {
    slot->running = true;
    slot->handle.resume();
    // Cleared before the Stop below, which would otherwise not free the frame.
    slot->running = false;
    auto& promise = slot->handle.promise();
    if (promise.error) {
        std::string what = "unknown exception";
        try {
            // Rethrown only to read the message; a type not derived from std::exception keeps the
            // default text.
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        promise.error = nullptr;
        engine_.ReportError("routine", what);
        slot->stopped = true;
    }
    if (slot->handle.done() || slot->stopped) slot->Stop();
}

bool RoutineScheduler::WaitOver(RoutineWait& w) {
    const uint64_t frame = engine_.frameCount();
    switch (w.kind) {
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::NextFrame:
            // A routine can be started earlier in the same frame than Run, so the frame number is
            // what holds it back.
            return frame > w.frame;
        case RoutineWait::Kind::GameSeconds:
            // The frame test makes even a wait of 0 seconds last until a later frame; the epsilon
            // absorbs rounding in the clock.
            return frame > w.frame && engine_.time() + Engine::kTimeEpsilon >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return frame > w.frame && engine_.realtimeSinceStartup() + Engine::kTimeEpsilon >= w.until;
        case RoutineWait::Kind::Until: {
            bool ok = false;
            engine_.Guard("routine condition", [&] { ok = !w.condition || w.condition(); });
            return ok;
        }
    }
    return false;
}

void RoutineScheduler::Run() {
    // A resumed routine may start others and so reallocate slots_. The copy keeps this loop valid
    // and the slots alive; routines added meanwhile are first tested in the next pass.
    auto snapshot = slots_;
    for (auto& slot : snapshot) {
        if (slot->stopped || !slot->handle) continue;
        // The token is tested first, because host may dangle once it has expired.
        if (slot->hostAlive.expired() || slot->host->destroyed() ||
            !slot->host->gameObject()->activeInHierarchy()) {
            slot->Stop();
            continue;
        }
        if (WaitOver(slot->handle.promise().wait)) Resume(slot);
    }
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](auto& s) { return s->stopped; }),
                 slots_.end());
}

void RoutineScheduler::StopHostedBy(const Component* host) {
    for (auto& slot : slots_)
        if (slot->host == host) slot->Stop();
}

void RoutineScheduler::StopAll() {
    for (auto& slot : slots_) slot->Stop();
    // A routine that calls this from inside its own step is kept alive by the caller of Resume
    // until it suspends.
    slots_.clear();
}

double RoutineScheduler::SecondsUntilDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto& slot : slots_) {
        if (slot->stopped || !slot->handle) continue;
        const RoutineWait& w = slot->handle.promise().wait;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::NextFrame:
            case RoutineWait::Kind::Until:
                return 0;
            case RoutineWait::Kind::GameSeconds:
                if (!engine_.applicationPaused())
                    due = std::min(due, std::max(0.0, w.until - engine_.time()));
                break;
            case RoutineWait::Kind::RealSeconds:
                due = std::min(due, std::max(0.0, w.until - engine_.realtimeSinceStartup()));
                break;
        }
    }
    return due;
}

size_t RoutineScheduler::RunningCount() const {
    return std::count_if(slots_.begin(), slots_.end(), [](auto& s) { return !s->stopped; });
}

}  // namespace tp
