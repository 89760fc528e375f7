// Scene ownership, copies and destruction; see scene.h.
#include "platform/core/scene.h"

#include "platform/core/engine.h"
#include "platform/core/engine_call.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

#include <atomic>
#include <cassert>
#include <functional>

namespace platform {

// Owns a scene's objects from creation to destruction. New and copied objects enter through adopt,
// while templates are kept in a list of their own. Objects made before start are woken by it;
// those made later are activated as they are made. Destroy only marks and queues an object;
// flushDestroyed later passes it to destroyNow, which empties its slot, and then closes the gaps.
Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Every object gets OnDisable, then OnDestroy, before any memory goes away.
    for (auto& o : objects_) {
        if (!o) continue;
        for (auto& c : o->components_) detail::sleep(*c);
    }
    for (auto& o : objects_) {
        if (!o) continue;
        for (auto& c : o->components_) {
            // A component that never woke gets no OnDestroy.
            if (c->awoken_) detail::callHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    running_ = false;
    objects_.clear();
    templateObjects_.clear();
    // Extensions go after the objects, so they still exist while component destructors run.
    extensionsBySlot_.clear();
    extensions_.clear();
}

// The counter is shared by all scenes, and being atomic it gives no number twice, even to calls
// from several threads.
std::size_t Scene::newExtensionSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    // Checked before anything changes, so a refused object is simply freed. Slots emptied by
    // destroyNow still count until flushDestroyed closes them. The flag also makes start stop
    // waking objects.
    if (objects_.size() >= maxObjects) {
        limitReached_ = true;
        throw SceneLimitError("scene '" + name_ + "' would hold more than " + std::to_string(maxObjects) +
                              " objects");
    }
    object->scene_ = this;
    // The index must match the object's place in objects_, because destroyNow uses it to empty the
    // slot; it changes when gaps are closed. The number stays the same and sets the object's place
    // in the hook lists.
    object->sceneIndex_ = objects_.size();
    object->number_ = objectsCreated_++;
    object->listed_ = true;
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent) ref.transform().SetParent(parent, false);
    ref.updateHierarchyState();
    return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    GameObject& o = adopt(std::make_unique<GameObject>(std::move(name)), parent);
    o.live_ = running_;
    if (running_ && o.activeInHierarchy()) o.propagateActivation(true);
    return o;
}

// A template is not in objects_, so start, Find and rootObjects pass it by. Reusing a template
// name points the name at the new root, while the old one stays alive in templateObjects_.
GameObject& Scene::createTemplate(const std::string& templateName, std::string rootName) {
    auto root = std::make_unique<GameObject>(std::move(rootName));
    root->isTemplate_ = true;
    root->scene_ = this;
    root->updateHierarchyState();
    GameObject& ref = *root;
    templateObjects_.push_back(std::move(root));
    templates_[templateName] = &ref;
    return ref;
}

GameObject& Scene::createTemplateChild(GameObject& parent, std::string name) {
    auto child = std::make_unique<GameObject>(std::move(name));
    child->isTemplate_ = true;
    child->scene_ = this;
    child->updateHierarchyState();
    child->transform().SetParent(&parent.transform(), false);
    GameObject& ref = *child;
    templateObjects_.push_back(std::move(child));
    return ref;
}

GameObject* Scene::findTemplate(std::string_view templateName) const {
    auto it = templates_.find(templateName);
    return it == templates_.end() ? nullptr : it->second;
}

// Copies one object, then its children depth first, noting each old and new pair in remap and each
// new object in created. Nothing is woken here: Instantiate first has to remap the fields, and a
// field may refer to an object copied later.
GameObject& Scene::copyTree(const GameObject& source, Transform* parent, RefRemap& remap,
                            std::vector<GameObject*>& created) {
    auto copy = std::make_unique<GameObject>(source.name_);
    copy->tag_ = source.tag_;
    copy->layer_ = source.layer_;
    copy->activeSelf_ = source.activeSelf_;
    GameObject& target = adopt(std::move(copy), nullptr);
    created.push_back(&target);

    // The transform is the object's own; copy its local pose.
    Transform& t = target.transform();
    const Transform& st = source.transform();
    t.localPosition_ = st.localPosition_;
    t.localRotation_ = st.localRotation_;
    t.localScale_ = st.localScale_;
    t.markWorldChanged();
    t.touch();
    remap.add(source, target);
    remap.add(st, t);
    if (parent) t.SetParent(parent, false);

    // Index 0 is skipped: the new object already has its own transform, whose pose was copied
    // above.
    for (size_t i = 1; i < source.components_.size(); ++i) {
        const Component& sc = *source.components_[i];
        const TypeInfo* info = sc.typeInfo();
        assert(info && "every component type must be registered to be copied");
        // Where assert is compiled out, an unregistered component is left out of the copy.
        if (!info) continue;
        std::unique_ptr<Component> cc = info->clone(sc);
        cc->owner_ = &target;
        remap.add(sc, *cc);
        target.components_.push_back(std::move(cc));
    }
    target.refreshHooks();
    for (const Transform* child : st.children_) {
        copyTree(child->gameObject(), &t, remap, created);
    }
    return target;
}

GameObject& Scene::Instantiate(const GameObject& original) {
    return Instantiate(original, original.transform().position(), original.transform().rotation());
}

GameObject& Scene::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation) {
    RefRemap remap;
    std::vector<GameObject*> created;
    GameObject& root = copyTree(original, nullptr, remap, created);
    root.name_ = original.name_ + "(Clone)";
    // The copied root has no parent, so its local position and rotation are also its world ones.
    root.transform().localPosition_ = position;
    root.transform().localRotation_ = glm::normalize(rotation);
    root.transform().markWorldChanged();
    root.transform().touch();
    for (GameObject* o : created) {
        for (size_t i = 1; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (const TypeInfo* info = c.typeInfo()) {
                for (const FieldInfo& f : info->fields) f.remap(c, remap);
            }
        }
    }
    // Every copy is live and has its fields remapped before the first is activated, so a hook that
    // runs during activation meets a finished tree.
    for (GameObject* o : created) o->live_ = running_;
    if (running_ && root.activeInHierarchy()) root.propagateActivation(true);
    return root;
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (object.isTemplate_) {
        Log::warning("refusing to destroy the template object '" + object.name() + "'");
        return;
    }
    if (delaySeconds > 0.0f) {
        // A delay of 2.5 asked for at time 10 falls due at 12.5; without a current engine, time
        // counts from 0. If the object is gone by then, its Ref reads as empty and the entry is
        // dropped.
        const double now = Engine::current() ? Engine::current()->time().time : 0.0;
        delayed_.push_back({now + delaySeconds, Ref<GameObject>(&object)});
        return;
    }
    // The whole subtree is marked at once, so Find skips it before it is freed. Only the top
    // object is queued, since destroyNow collects the children itself.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyPending_ = true;
        for (Transform* child : o.transform().children()) mark(child->gameObject());
    };
    mark(object);
    pendingDestroy_.push_back(Ref<GameObject>(&object));
}

// The object and its children are freed before this returns, so references to them must not be
// used afterwards.
void Scene::DestroyImmediate(GameObject& object) {
    if (object.isTemplate_) {
        Log::warning("refusing to destroy the template object '" + object.name() + "'");
        return;
    }
    destroyNow(object);
}

void Scene::destroyNow(GameObject& object) {
    if (object.live_ && object.activeInHierarchy()) {
        object.activeSelf_ = true;
        object.propagateActivation(false);
    }
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (Transform* child : o.transform().children()) collect(child->gameObject());
    };
    collect(object);
    // OnDestroy runs for the whole subtree, parents first, before any of it is freed.
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->awoken_) detail::callHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    object.transform().SetParent(nullptr, true);
    for (GameObject* o : subtree) {
        // The hook lists hold plain pointers, so the object must leave them before it is freed.
        // Its slot is emptied, not erased, so the other objects keep their indexes.
        hooks_.forget(*o);
        objects_[o->sceneIndex_].reset();
        ++emptySlots_;
    }
}

void Scene::flushDestroyed(double gameTime) {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        // The small margin absorbs rounding: an entry due at 0.30000000000000004 counts as reached
        // at 0.3.
        if (it->due <= gameTime + 1e-9) {
            if (GameObject* o = it->object.get()) Destroy(*o);
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroying may mark more objects (OnDestroy of one destroying another): loop until calm.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<GameObject>> batch;
        // The queue is swapped out first, so an OnDestroy that calls Destroy adds to the member
        // and not to the vector being walked. An object queued twice is empty the second time.
        batch.swap(pendingDestroy_);
        for (auto& ref : batch) {
            if (GameObject* o = ref.get()) destroyNow(*o);
        }
    }
    if (emptySlots_ == 0) return;
    emptySlots_ = 0;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    // With the middle of three slots empty, the last object moves from index 2 to 1, so the
    // indexes are written again.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
}

void Scene::start() {
    running_ = true;
    // The count is fixed here: objects created by an Awake are activated by CreateObject or
    // Instantiate, as running_ is already true. Access is by index because such additions can move
    // the vector's storage.
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        if (objects_[i]) objects_[i]->live_ = true;
    }
    // In creation (file) order: all objects exist before the first Awake runs. Once the scene
    // is full, the rest is not woken: the scene is refused anyway (SceneManager).
    for (size_t i = 0; i < count && !limitReached_; ++i) {
        GameObject* o = objects_[i].get();
        if (!o || !o->activeInHierarchy()) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) detail::wake(*o->components_[j]);
    }
}

// Searches depth first from each root and returns the first match. An inactive object or one
// marked for destruction hides its whole subtree.
GameObject* Scene::Find(std::string_view name) const {
    std::function<GameObject*(GameObject&)> search = [&](GameObject& o) -> GameObject* {
        if (!o.activeSelf_ || o.destroyPending_) return nullptr;
        if (o.name_ == name) return &o;
        for (Transform* child : o.transform().children()) {
            if (GameObject* found = search(child->gameObject())) return found;
        }
        return nullptr;
    };
    for (const auto& o : objects_) {
        if (o && !o->transform().parent()) {
            if (GameObject* found = search(*o)) return found;
        }
    }
    return nullptr;
}

// Unlike Find, this includes roots that are inactive or waiting to be destroyed.
std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (o && !o->transform().parent()) roots.push_back(o.get());
    }
    return roots;
}

} // namespace platform
