// GameObject: a named, tagged node of a scene with a transform and components.
// An object that is inactive, or under an inactive parent, gets no engine calls.
#pragma once

#include "platform/core/component.h"
#include "platform/core/hook.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) {
        if (layer != layer_) ++layerChanges_;
        layer_ = layer;
    }
    // Counts every change of any object's layer (what ray answers kept for later depend on).
    static std::uint64_t layerChanges() { return layerChanges_; }

    // Order of creation in its scene: the order the frame visits objects in.
    std::uint64_t creationNumber() const { return number_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return isTemplate_; }
    bool isDestroyPending() const { return destroyPending_; }

    template <typename T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth-first over this object and its descendants.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // By registered type name ("controlHub").
    Component* GetComponent(std::string_view typeName) const;

    template <typename T, typename... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        [[maybe_unused]] static const bool noted = (detail::noteHooks(typeid(T), overriddenHooks<T>()), true);
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Attaches the component; on an active object in a running scene it wakes at once.
    Component& AddComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene-wide find among active objects of the active scene (null when none).
    static GameObject* Find(std::string_view name);

private:
    friend class Scene;
    void propagateActivation(bool on);
    // The cached activeInHierarchy of this object and, where it changes, its subtree,
    // and the scene's hook lists with them.
    void updateHierarchyState();
    void refreshHooks();
    friend class Engine;
    friend class Transform;
    friend class HookLists;
    friend class SceneLoader;
    friend class SceneBuilder;
    friend class Component;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline std::uint64_t layerChanges_ = 0;
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    bool live_ = false; // in a running scene: activation changes call the hooks
    bool activeInHierarchy_ = true;
    bool listed_ = false;         // on the scene's object list, so on its hook lists
    std::uint64_t number_ = 0;    // creation order in the scene (kept when others are removed)
    Scene* scene_ = nullptr;
    size_t sceneIndex_ = 0; // slot in the owning scene's object list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace platform

template <typename T> T* platform::GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T> T* platform::GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T> T* platform::Component::GetComponent() const { return gameObject().GetComponent<T>(); }
