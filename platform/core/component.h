// Component: anything attached to a game object. The engine calls the virtual
// hooks at fixed moments of the frame; a component overrides only what it needs.
#pragma once

#include "platform/core/object.h"
#include "platform/core/ref.h"

#include <string>

namespace platform {

class GameObject;
class Transform;
class Collider;
struct PointerEventData;
struct TypeInfo;
class Component;
namespace detail {
void wake(Component&);
void sleep(Component&);
} // namespace detail

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    GameObject& gameObject() const;
    Transform& transform() const;

    // The registered type name ("pro_bike5"), or the demangled C++ name for unregistered types.
    std::string typeName() const;
    const TypeInfo* typeInfo() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Defined in game_object.h.
    template <typename T> T* GetComponent() const;

    // Engine hooks, in the order the frame calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerDrag(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void Update() {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class SceneBuilder;
    friend class HookLists;
    friend void detail::wake(Component&);
    friend void detail::sleep(Component&);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable delivered and not yet matched by OnDisable
    bool hooksKnown_ = false;
    unsigned hooks_ = 0;  // the hooks this component's type overrides
    unsigned listed_ = 0; // the scene's hook lists it is on now
};

} // namespace platform
