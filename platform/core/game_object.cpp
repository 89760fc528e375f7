// GameObject and its activation rules; see game_object.h.
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/engine_call.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"

#include <algorithm>

namespace platform {

namespace detail {

// Needs a component that is already attached, since the log line names its object.
void reportHookFailure(const Component& component, const char* hook, const std::exception& error) {
    const bool missing = dynamic_cast<const MissingReference*>(&error) != nullptr;
    Log::error(std::string(missing ? "MissingReference" : "exception") + " in " + component.typeName() + "." +
               hook + " on '" + component.gameObject().name() + "': " + error.what());
}

// Both flags are set before their hook runs, so a hook that comes back here through setEnabled or
// SetActive does not run twice. Awake also runs on a disabled component. The OnEnable condition is
// read after Awake, which may have disabled the component or its object.
void wake(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        callHook(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject().activeInHierarchy()) {
        c.enabledCalled_ = true;
        callHook(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

// OnDisable answers an earlier OnEnable: a component that never had one gets none.
void sleep(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        callHook(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

} // namespace detail

// Owner and wake flags are not taken over, so a copy must be attached and gets its own Awake.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

GameObject& Component::gameObject() const { return *owner_; }
Transform& Component::transform() const { return owner_->transform(); }

const TypeInfo* Component::typeInfo() const { return TypeRegistry::instance().find(typeid(*this)); }

std::string Component::typeName() const {
    if (const TypeInfo* info = typeInfo()) return info->name;
    return demangledTypeName(typeid(*this).name());
}

// The flag and hook lists change before any hook runs. On an inactive object nothing more happens;
// wake follows when the object is activated.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->refreshHooks();
    if (!owner_ || !owner_->live_ || !owner_->activeInHierarchy()) return;
    if (on) {
        detail::wake(*this);
    } else {
        detail::sleep(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// The transform is put in slot 0 directly; the destructor counts on it being there.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    Transform& t = *transform_;
    if (t.parent_ || !t.children_.empty()) ++Transform::hierarchyChanges_;
    if (t.parent_) std::erase(t.parent_->children_, &t);
    // Children are not destroyed with their parent: they become roots, and their world placement
    // has to be worked out again without it.
    for (Transform* child : t.children_) {
        child->parent_ = nullptr;
        child->markWorldChanged();
    }
    t.children_.clear();
    // Components go before the transform they may still read.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

// Reads the parent's cached state, so a parent must be updated before its children. The walk stops
// where nothing changed: a child switched off itself stays off, and so does what lies below it.
void GameObject::updateHierarchyState() {
    const Transform* parent = transform_->parent();
    const bool on = !isTemplate_ && activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    const bool changed = on != activeInHierarchy_;
    activeInHierarchy_ = on;
    refreshHooks();
    if (!changed) return;
    for (Transform* child : transform_->children()) child->gameObject().updateHierarchyState();
}

void GameObject::refreshHooks() {
    if (scene_ && listed_) scene_->hooks_.refresh(*this);
}

void GameObject::propagateActivation(bool on) {
    // By index, because a hook may add components and move the vector's storage. One added
    // meanwhile is visited too, but its flags make a second wake do nothing.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (on) {
            detail::wake(*components_[i]);
        } else {
            detail::sleep(*components_[i]);
        }
    }
    // A copy, since hooks may change the child list during the walk.
    const std::vector<Transform*> children = transform_->children();
    for (Transform* child : children) {
        if (child->gameObject().activeSelf_) child->gameObject().propagateActivation(on);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool before = activeInHierarchy_;
    activeSelf_ = active;
    const Transform* parent = transform_->parent();
    const bool after = !isTemplate_ && active && (!parent || parent->gameObject().activeInHierarchy_);
    // When switching on, the state is updated first, so Awake and OnEnable see an active object.
    // Under an inactive parent `after` is false, and only the object's own flag is recorded.
    if (after) {
        updateHierarchyState();
        if (live_ && !before) propagateActivation(true);
    } else {
        if (live_ && before) {
            // Switch its own components and subtree off while they still read as active, as
            // they were when they were switched on.
            activeSelf_ = true;
            propagateActivation(false);
            activeSelf_ = false;
        }
        updateHierarchyState();
    }
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

// The owner is set first and the component stored before the lists are refreshed, so both can be
// relied on when it wakes. `ref` stays valid if the vector grows, as the component itself does not
// move.
Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    refreshHooks();
    if (live_ && activeInHierarchy()) detail::wake(ref);
    return ref;
}

GameObject* GameObject::Find(std::string_view name) {
    Engine* engine = Engine::current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    return scene ? scene->Find(name) : nullptr;
}

} // namespace platform
