// Base of every behaviour on a scene object. The engine calls the lifecycle hooks in a fixed order:
// Awake once (when the object is first active after its tree was built), OnEnable/OnDisable as the component
// becomes active and enabled or stops being so, Start once before its first Update, Update every frame,
// OnDestroy when destroyed at the end of a frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace tp {

class Engine;
class GameObject;
class Transform;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    // Deferred calls by name: an operation registered here runs on the engine's next pass of deferred calls
    // after `delay` seconds of game time. An unknown name is logged, never fatal.
    void RegisterOperation(const std::string& name, std::function<void()> operation);
    bool HasOperation(const std::string& name) const { return operations_.count(name) != 0; }
    void Invoke(const std::string& name, float delay);
    void RunOperation(const std::string& name);  // at once (used by the deferred pass)

    // Routines hosted by this component: they stop when it is destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    Ref<T> RefTo(T* self) const {
        return Ref<T>(self, lifetime_);
    }
    std::weak_ptr<const void> LifetimeToken() const { return lifetime_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    // OnDisable, if OnEnable ran and OnDisable has not since.
    void SendDisable();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::map<std::string, std::function<void()>> operations_;
};

}  // namespace tp
