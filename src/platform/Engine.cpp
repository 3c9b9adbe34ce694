/*
 * Keeps the tree of scene objects alive and drives it frame by frame: ownership runs from the root
 * list down through each object's children and components. New components pass through the awake
 * and start queues, and destruction requested during a frame waits in queues that are flushed near
 * its end. Game callbacks can create, disable or destroy nearly anything, so loops here swap a
 * queue out before walking it, or hold Refs and test them again after a callback. Most callbacks
 * run inside Guard, which turns an exception into a report and lets the frame go on.
 */
#include "platform/Engine.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/PressButton.h"
#include "platform/render/Raycast.h"
#include "platform/tween/Tween.h"

namespace tp {

namespace {
Engine* gCurrent = nullptr;
}  // namespace

Engine* Engine::Current() {
    return gCurrent;
}

Engine::Engine() : tweens_(std::make_unique<TweenManager>()) {
    previousCurrent_ = gCurrent;
    gCurrent = this;
    // The manager found here may already be this engine's own. The destructor tests for that case
    // and then sets null, because putting it back would leave a pointer to a manager about to die.
    previousTweens_ = &TweenManager::Current();
    TweenManager::SetCurrent(tweens_.get());
    tweens_->SetErrorHook([this](const std::string& what) { ReportError("tween", what); });
}

Engine::~Engine() {
    // Tweens and routines stop before the objects go, so neither can step on a half-destroyed
    // scene.
    tweens_->KillAll();
    routines_.StopAll();
    // The list is read afresh on each pass because OnDestroy callbacks may add or remove roots.
    while (!roots_.empty()) {
        GameObject* root = roots_.back().get();
        DestroyNow(root);
    }
    if (&TweenManager::Current() == tweens_.get())
        TweenManager::SetCurrent(previousTweens_ == tweens_.get() ? nullptr : previousTweens_);
    if (gCurrent == this) gCurrent = previousCurrent_;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, name);
    GameObject* raw = object.get();
    // The parent link is set by hand to match the list that takes ownership below. The returned
    // pointer owns nothing.
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    return raw;
}

GameObject* Engine::Instantiate(const Template& tmpl, GameObject* parent) {
    if (!tmpl) return nullptr;
    BeginBuild();
    GameObject* root = nullptr;
    // Guard swallows an exception from the template, so EndBuild still runs and the build depth
    // stays balanced; the caller then gets nullptr.
    Guard("Instantiate", [&] { root = tmpl(parent); });
    EndBuild();
    return root;
}

// Only the outermost build wakes anything: with depth 2 the first call just lowers it to 1. Awake
// may open further builds and queue more components, hence the loop until the queue stays empty. A
// component on an inactive object leaves the queue without waking.
void Engine::EndBuild() {
    if (buildDepth_ > 0) --buildDepth_;
    if (buildDepth_ > 0) return;
    while (!pendingAwake_.empty()) {
        auto pending = std::exchange(pendingAwake_, {});
        for (auto& ref : pending) {
            Component* c = ref.get();
            if (c && !c->awoken_ && !c->destroyed_ && c->owner_->activeInHierarchy()) Awaken(c);
        }
    }
}

void Engine::ComponentAdded(Component* component) {
    if (buildDepth_ > 0)
        pendingAwake_.push_back(component->RefTo(component));
    else if (component->owner_->activeInHierarchy())
        Awaken(component);
}

void Engine::Awaken(Component* c) {
    // Set before the callback, so that code run from Awake cannot wake the same component a second
    // time.
    c->awoken_ = true;
    auto ref = c->RefTo(c);
    Guard("Awake", [&] { c->Awake(); });
    // Awake may have destroyed, disabled or already enabled the component. The Ref must be tested
    // first, since the other tests read through the pointer.
    if (!ref || c->destroyed_ || !c->enabled_ || !c->owner_->activeInHierarchy() || c->enabledCalled_) return;
    c->enabledCalled_ = true;
    Guard("OnEnable", [&] { c->OnEnable(); });
    if (!c->started_) pendingStart_.push_back(ref);
}

// The pending flag makes a second call harmless. Outside a frame the flush happens at once, so the
// pointer may be dangling when this returns.
void Engine::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    destroyQueue_.push_back(object);
    if (!inFrame_) FlushDestroyed();
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    componentDestroyQueue_.push_back(component);
    if (!inFrame_) FlushDestroyed();
}

// Runs in two passes over the subtree, inactive objects included: every component is disabled
// before the first OnDestroy, so no OnDestroy meets a sibling that has yet to be disabled.
void Engine::DestroyNow(GameObject* object) {
    auto ref = object->ref();
    // Callbacks first, the whole subtree, while every object still exists.
    std::vector<Component*> comps;
    CollectComponents(object, comps, false);
    std::vector<Ref<Component>> refs;
    for (Component* c : comps) refs.push_back(c->RefTo(c));
    for (auto& r : refs)
        if (Component* c = r.get()) c->SendDisable();
    for (auto& r : refs)
        if (r) Retire(r);
    // The callbacks may have deleted the object or moved it to another parent, so both the pointer
    // and the owning list are looked up only now.
    object = ref.get();
    if (!object) return;
    auto& list = object->parent_ ? object->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == object; });
    if (it != list.end()) {
        // Ownership is taken out of the list before the object dies, so its destructor runs while
        // the list is already consistent.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
    }
}

void Engine::Retire(const Ref<Component>& ref) {
    Component* c = ref.get();
    routines_.StopHostedBy(c);
    if (c->awoken_) Guard("OnDestroy", [&] { c->OnDestroy(); });
    // OnDestroy may have freed the component, so the flag is written only if the Ref still holds.
    if (ref) c->destroyed_ = true;
}

void Engine::FlushDestroyed() {
    // Callbacks may queue more destruction; the loop repeats until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::exchange(componentDestroyQueue_, {});
        // Components whose object is going anyway are handled with the object.
        std::vector<Ref<Component>> comps;
        for (Component* c : components) comps.push_back(c->RefTo(c));
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            GameObject* owner = c->owner_;
            c->SendDisable();
            Retire(r);
            if (!r) continue;
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::exchange(destroyQueue_, {});
        std::vector<Ref<GameObject>> refs;
        for (GameObject* o : objects) refs.push_back(o->ref());
        // When a parent and its child are both queued, destroying the parent frees the child too,
        // and the child's Ref then yields null.
        for (auto& r : refs)
            if (GameObject* o = r.get()) DestroyNow(o);
    }
}

// Lists parents before their children. With activeOnly an inactive object cuts off its whole
// subtree, but ancestors of the starting object are not checked, so such a walk has to begin at a
// root.
void Engine::CollectComponents(GameObject* object, std::vector<Component*>& out, bool activeOnly) {
    if (activeOnly && !object->activeSelf_) return;
    for (auto& c : object->components_) out.push_back(c.get());
    for (auto& child : object->children_) CollectComponents(child.get(), out, activeOnly);
}

// Works on a snapshot: components added by fn wait for the next pass, and those destroyed by it
// are skipped.
void Engine::ForEachComponent(const std::function<void(Component*)>& fn) {
    std::vector<Component*> comps;
    for (auto& root : roots_) CollectComponents(root.get(), comps, true);
    std::vector<Ref<Component>> refs;
    refs.reserve(comps.size());
    for (Component* c : comps) refs.push_back(c->RefTo(c));
    for (auto& r : refs)
        if (Component* c = r.get(); c && !c->destroyed_) fn(c);
}

GameObject* Engine::FindObject(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    // For "A/B/C" each live root named "A" is asked for "B/C", so a second root of the same name
    // is tried when the first lacks the path.
    if (slash != std::string_view::npos) {
        std::string_view first = nameOrPath.substr(0, slash);
        for (auto& root : roots_)
            if (root->name == first && !root->pendingDestroy_)
                if (GameObject* found = root->Find(nameOrPath.substr(slash + 1))) return found;
        return nullptr;
    }
    std::vector<GameObject*> stack;
    // Pushing in reverse makes the stack pop in list order, giving a depth-first search with
    // parents first. Inactive objects are found too; a subtree awaiting destruction is skipped
    // whole.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->pendingDestroy_) continue;
        if (o->name == nameOrPath) return o;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (inFrame_)
        pendingScene_ = name;
    else
        SwitchScene(name);
}

void Engine::SwitchScene(const std::string& name) {
    auto it = scenes_.find(name);
    // An unknown name leaves the current scene untouched.
    if (it == scenes_.end()) {
        Log::Error("no scene named '" + name + "'");
        return;
    }
    std::vector<Ref<GameObject>> doomed;
    for (auto& root : roots_)
        if (!root->dontDestroyOnLoad) doomed.push_back(root->ref());
    for (auto& r : doomed)
        if (GameObject* o = r.get()) DestroyNow(o);
    sceneName_ = name;
    // Copied because the builder may register a scene under this same name, which would replace
    // the function while it runs.
    auto builder = it->second;
    BeginBuild();
    Guard("LoadScene", [&] { builder(*this); });
    EndBuild();
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(float realDeltaSeconds, float maxGameDeltaSeconds) {
    inFrame_ = true;
    ++frameCount_;
    // Cleared each frame, so a component has to ask again in every frame in which it moves
    // something.
    decorativeFrameWanted_ = false;
    float dt = std::max(0.0f, realDeltaSeconds);
    realTime_ += dt;
    // The limit can be raised but not lowered below kMaxDeltaTime: a 2 s step becomes 1/3 s by
    // default, stays 2 s with a limit of 5, and is still 1/3 s with a limit of 0.1.
    deltaTime_ = appPaused_ ? 0.0f : std::min(dt, std::max(kMaxDeltaTime, maxGameDeltaSeconds));
    gameTime_ += deltaTime_;

    if (mainThreadPump_) Guard("main-thread work", mainThreadPump_);
    if (input_.BeginFrame()) Guard("click", [&] { DispatchClick(*this, input_.mousePosition()); });
    if (Button* pressed = input_.buttonPressedThisFrame())
        Guard("button press", [&] { PressButton(*this, *pressed); });
    RunStarts();
    RunUpdates();
    RunInvokes();
    routines_.Run();
    // A tween made in this frame was made late in its time (by the work that ended the front end's wait,
    // by input that waited for this frame): it moves one display frame at most, so it plays whole however
    // long the frame was, and as it always has at 60 frames a second.
    tweens_->Step(deltaTime_, kFirstTweenStep);
    FlushDestroyed();
    if (!pendingScene_.empty()) {
        // Emptied before the switch, so a LoadScene call made by the builder is kept for the end
        // of the next frame.
        std::string scene = std::exchange(pendingScene_, {});
        SwitchScene(scene);
    }
    inFrame_ = false;
    if (drawHook_) Guard("draw", drawHook_);
    input_.EndFrame();
}

void Engine::RunStarts() {
    // Components that become ready during a Start are started in this same frame.
    while (!pendingStart_.empty()) {
        auto pending = std::exchange(pendingStart_, {});
        for (auto& ref : pending) {
            Component* c = ref.get();
            if (!c || c->started_ || c->destroyed_ || !c->enabled_ || !c->owner_->activeInHierarchy())
                continue;
            c->started_ = true;
            Guard("Start", [&] { c->Start(); });
        }
    }
}

void Engine::RunUpdates() {
    ForEachComponent([&](Component* c) {
        // Checked here as well as in the snapshot, since an earlier Update may have switched this
        // one off.
        if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy())
            Guard("Update", [&] { c->Update(); });
    });
}

void Engine::QueueInvoke(Component* target, const std::string& name, float delay) {
    if (!target) return;
    // A negative delay counts as zero. At game time 2.0 a delay of 0.5 gives a due time of 2.5.
    invokes_.push_back(
        {target->RefTo(target), name, gameTime_ + std::max(0.0f, delay), frameCount_, inInvokePass_});
}

void Engine::RunInvokes() {
    inInvokePass_ = true;
    std::vector<InvokeEntry> due;
    std::vector<InvokeEntry> later;
    for (auto& e : invokes_) {
        bool ready = !e.queuedInInvokePass && e.due <= gameTime_ + kTimeEpsilon;
        e.queuedInInvokePass = false;
        (ready ? due : later).push_back(std::move(e));
    }
    invokes_ = std::move(later);
    // Calls run by due time, and the stable sort keeps those with equal times in the order they
    // were queued.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
    for (auto& e : due) {
        Component* c = e.target.get();
        if (c && !c->destroyed_) c->RunOperation(e.name);
    }
    // Calls queued during this pass wait for the next one.
    for (auto& e : invokes_)
        if (e.queuedFrame == frameCount_) e.queuedInInvokePass = false;
    inInvokePass_ = false;
}

RoutineHandle Engine::StartRoutine(Component* host, Routine routine) {
    return routines_.Start(host, std::move(routine));
}

size_t Engine::runningRoutineCount() const {
    return routines_.RunningCount();
}

void Engine::SetApplicationPaused(bool paused) {
    if (appPaused_ == paused) return;
    // Set before the callbacks, so they already see the new state.
    appPaused_ = paused;
    ForEachComponent([&](Component* c) {
        if (c->awoken_ && c->enabled_) Guard("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    });
}

void Engine::Quit() {
    ForEachComponent([&](Component* c) {
        if (c->awoken_ && c->enabled_) Guard("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    });
}

Engine::NextWork Engine::NextDue() const {
    NextWork next;
    auto earlier = [&next](double seconds, NextWork::Cause cause) {
        // On a tie the cause recorded first stays.
        if (seconds >= next.seconds) return;
        next.seconds = seconds;
        next.cause = cause;
    };
    if (input_.HasQueuedEvents() || !pendingStart_.empty() || !pendingScene_.empty()) {
        earlier(0, NextWork::Cause::Input);
        return next;
    }
    // Game time runs with real time, except while the app is paused, when it stands still.
    if (!appPaused_)
        for (const InvokeEntry& e : invokes_)
            earlier(std::max(0.0, e.due - gameTime_), NextWork::Cause::Invoke);
    earlier(routines_.SecondsUntilDue(), NextWork::Cause::Routine);
    if (appPaused_) return next;  // tweens run on game time
    TweenManager::Activity tweens = tweens_->PlayingActivity();
    if (tweens.ending) earlier(0, NextWork::Cause::Tween);
    earlier(tweens.startsIn, NextWork::Cause::Tween);
    next.decorativeMotion = tweens.decorative || decorativeFrameWanted_;
    // If a component asked for 30 frames a second and the tweens need 20, the rate is 30.
    next.decorativeRate = decorativeFrameWanted_ ? std::max(decorativeFrameRate_, tweens.decorativeRate)
                                                 : tweens.decorativeRate;
    return next;
}

// ---------------------------------------------------------------- facilities

Camera* Engine::mainCamera() const {
    return mainCamera_.get();
}
void Engine::SetMainCamera(Camera* camera) {
    mainCamera_ = camera ? camera->RefTo(camera) : Ref<Camera>();
}

// An unknown name yields 0, the same index as the first layer.
int Engine::SortingLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < sortingLayers_.size(); ++i)
        if (sortingLayers_[i] == name) return static_cast<int>(i);
    return 0;
}

void Engine::ReportError(const std::string& where, const std::string& what) {
    Log::Error(where + ": " + what);
    if (errorReporter_) errorReporter_(where + ": " + what);
}

}  // namespace tp
