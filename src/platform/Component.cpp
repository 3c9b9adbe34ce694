/*
 * Keeps a component's enabled state in step with its OnEnable and OnDisable hooks, and passes
 * deferred calls and routines on to the engine that owns the queues. Named operations stay here in
 * a map: Invoke queues only the name, and RunOperation looks it up when the call falls due, so the
 * latest registration runs.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tp {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

// The flag is stored in every case, but hooks run only on an awake component of an active object.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!awoken_ || destroyed_ || !owner_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        engine().Guard("OnEnable", [&] { OnEnable(); });
        if (!started_) engine().pendingStart_.push_back(RefTo(this));
    } else if (!enabled) {
        SendDisable();
    }
}

void Component::SendDisable() {
    if (!enabledCalled_) return;
    // Cleared before the hook, so an OnDisable that disables or destroys its own component does
    // not run twice.
    enabledCalled_ = false;
    engine().Guard("OnDisable", [&] { OnDisable(); });
}

void Component::RegisterOperation(const std::string& name, std::function<void()> operation) {
    operations_[name] = std::move(operation);
}

void Component::Invoke(const std::string& name, float delay) {
    engine().QueueInvoke(this, name, delay);
}

void Component::RunOperation(const std::string& name) {
    auto it = operations_.find(name);
    if (it == operations_.end()) {
        Log::Warning("no operation named '" + name + "' on " + (owner_ ? owner_->Path() : std::string("?")));
        return;
    }
    auto op = it->second;  // the operation may re-register itself
    engine().Guard(name.c_str(), op);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return engine().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
}

void Component::StopAllRoutines() {
    engine().StopRoutinesOf(this);
}

}  // namespace tp
