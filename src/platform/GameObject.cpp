/*
 * Keeps the links of the scene tree and tells components when their effective activity changes.
 * Each object is owned by its parent's child list, or by the engine's root list when it has no
 * parent. SetActive and SetParent compare activeInHierarchy before and after the change, and a
 * difference sends PropagateActivation down the subtree.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Engine.h"

namespace tp {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

void GameObject::PropagateActivation(bool nowActive) {
    // Components may add or remove others while we walk: iterate over snapshots by reference.
    std::vector<Ref<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c->RefTo(c.get()));
    for (auto& ref : comps) {
        Component* c = ref.get();
        // A callback may destroy a later component or flip the activity again; in the second case
        // a nested walk has already handled the new state, so the rest is skipped here.
        if (!c || c->destroyed_ || activeInHierarchy() != nowActive) continue;
        if (nowActive) {
            if (!c->awoken_) {
                if (engine_->buildDepth_ == 0) engine_->Awaken(c);
            } else if (c->enabled_ && !c->enabledCalled_) {
                // Marked before the call, so code reached from OnEnable already sees it as done.
                c->enabledCalled_ = true;
                engine_->Guard("OnEnable", [&] { c->OnEnable(); });
                if (!c->started_) engine_->pendingStart_.push_back(ref);
            }
        } else {
            c->SendDisable();
            engine_->StopRoutinesOf(c);
        }
    }
    std::vector<Ref<GameObject>> kids;
    kids.reserve(children_.size());
    for (auto& child : children_) kids.push_back(child->ref());
    for (auto& ref : kids) {
        GameObject* child = ref.get();
        // A child that is itself inactive was inactive before too, so its subtree saw no change.
        if (child && child->parent_ == this && child->activeSelf_ && activeInHierarchy() == nowActive)
            child->PropagateActivation(nowActive);
    }
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never under our own subtree
    bool wasActive = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    auto& from = parent_ ? parent_->children_ : engine_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // Ownership leaves the list before the erase, which would otherwise destroy this object.
    self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    (newParent ? newParent->children_ : engine_->roots_).push_back(std::move(self));
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

// Each pass resolves one name: "A/B" finds A and leaves "B" as the path. An empty path returns
// this object. Of children with equal names the first one not awaiting destruction wins, and the
// others are not tried if the rest of the path fails.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& child : current->children_)
            if (child->name == part && !child->pendingDestroy_) {
                next = child.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    // The engine hears of the component only once its owner is set and the list holds it.
    engine_->ComponentAdded(raw);
}

}  // namespace tp
