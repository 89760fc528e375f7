// Scene: owns every object of one loaded level, its templates (live, inactive
// trees that copies are made from) and the per-scene services of the engine
// modules (the physics world, ...).
#pragma once

#include <stdexcept>

#include "platform/core/game_object.h"
#include "platform/core/hook_lists.h"
#include "platform/math/math_types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

// An object the scene may not hold (see Scene::maxObjects).
class SceneLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A per-scene service owned by the scene and destroyed after its objects.
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
};

class RefRemap;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isRunning() const { return running_; }

    // The most objects a scene may hold at once: the largest level holds about 6 500 with its
    // bike and rider. A scene that asks for more (a level spawning thousands of bikes) would
    // grow for minutes and gigabytes; creating one more object past this throws SceneLimitError
    // instead, and a scene that reached it while being built is refused (limitReached()).
    static constexpr std::size_t maxObjects = 50000;
    bool limitReached() const { return limitReached_; }

    // A new active object (woken at once when the scene runs).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Deep copy of an object tree (a template or a live object) at a world pose, without a
    // parent. References inside the tree are re-pointed into the copy; the copy's root is
    // named after the original with "(Clone)" appended.
    GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation);
    GameObject& Instantiate(const GameObject& original);

    // Destroys the object and its descendants at the end of this frame, or `delaySeconds` of
    // game time later.
    void Destroy(GameObject& object, float delaySeconds = 0.0f);
    // Destroys the object and its descendants now.
    void DestroyImmediate(GameObject& object);

    // First active object with this name (roots in order, depth first).
    GameObject* Find(std::string_view name) const;
    template <typename T> T* FindObjectOfType() const {
        for (const auto& o : objects_) {
            if (!o || o->destroyPending_ || !o->activeInHierarchy()) continue;
            for (const auto& c : o->components()) {
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            }
        }
        return nullptr;
    }
    std::vector<GameObject*> rootObjects() const;

    // Templates by name (the name a scene file refers to them by).
    GameObject& createTemplate(const std::string& templateName, std::string rootName);
    GameObject& createTemplateChild(GameObject& parent, std::string name);
    GameObject* findTemplate(std::string_view templateName) const;

    // Looked up many times a frame (the physics world by every ray): by a number each type
    // draws once, not by hashing the type's name.
    template <typename T> T& extension() {
        const std::size_t slot = extensionSlot<T>();
        if (slot < extensionsBySlot_.size() && extensionsBySlot_[slot]) return static_cast<T&>(*extensionsBySlot_[slot]);
        auto& owned = extensions_[typeid(T)];
        if (!owned) owned = std::make_unique<T>(*this);
        if (extensionsBySlot_.size() <= slot) extensionsBySlot_.resize(slot + 1, nullptr);
        extensionsBySlot_[slot] = owned.get();
        return static_cast<T&>(*owned);
    }
    template <typename T> T* findExtension() const {
        const std::size_t slot = extensionSlot<T>();
        return slot < extensionsBySlot_.size() ? static_cast<T*>(extensionsBySlot_[slot]) : nullptr;
    }

    // Per hook, the components the frame calls (see hook_lists.h).
    const HookLists& hooks() const { return hooks_; }
    // How many objects this scene has made so far (the next one's creation number).
    std::uint64_t objectsCreated() const { return objectsCreated_; }

    // Every object slot in creation order; destroyed ones read null until the end of the frame.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Engine side: wake every object in creation order, then run.
    void start();
    // Engine side: end-of-frame destruction, and delayed destructions due by `gameTime`.
    void flushDestroyed(double gameTime);

private:
    friend class SceneLoader;
    friend class GameObject;
    GameObject& adopt(std::unique_ptr<GameObject> object, Transform* parent);
    GameObject& copyTree(const GameObject& source, Transform* parent, RefRemap& remap,
                         std::vector<GameObject*>& created);
    void destroyNow(GameObject& object);

    std::string name_;
    int buildIndex_;
    bool running_ = false;
    bool limitReached_ = false;
    HookLists hooks_;
    std::uint64_t objectsCreated_ = 0;
    std::size_t emptySlots_ = 0; // destroyed objects' slots, closed at the end of the frame
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> templateObjects_;
    std::map<std::string, GameObject*, std::less<>> templates_;
    struct DelayedDestroy {
        double due;
        Ref<GameObject> object;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
    std::vector<SceneExtension*> extensionsBySlot_; // the same, by extensionSlot

    static std::size_t newExtensionSlot();
    template <typename T> static std::size_t extensionSlot() {
        static const std::size_t slot = newExtensionSlot();
        return slot;
    }
};

} // namespace platform
