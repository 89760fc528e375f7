// Collider: the base of every shape that takes part in the physics. A collider
// belongs to the nearest Rigidbody up its hierarchy (joining its compound
// shape) or, with none, is static. Its shape is read when it joins the world
// (at the next step or ray cast after it is enabled); call shapeChanged() after
// changing the shape fields or moving it under another body later.
//
// A trigger has no contacts; it reports colliders entering, staying in (once
// every physics step) and leaving it. Each event goes to every enabled
// component of the trigger's object, with the other collider as argument, and
// to the other collider's object (and, when that collider is a child of a
// body, to the body's object too) with the trigger as argument. A collider
// that is disabled or destroyed inside a trigger leaves it at that moment.
// Two triggers do not report each other, nor does a trigger riding a body
// report that body's own colliders; static colliders do not wake static
// triggers (nothing moves there).
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physic_material.h"

namespace platform {

class Rigidbody;

// Layers come from GameObject::layer(). Default ray casts skip the Ignore Raycast layer.
constexpr int IgnoreRaycastLayer = 2;
constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

namespace detail {
struct ColliderRecord;
class PhysicsWorld;
} // namespace detail

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger = false;
    PhysicMaterial material;

    // Nearest Rigidbody on this object or up the hierarchy; null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Tells the physics that the shape fields changed (they are otherwise read when the
    // collider joins the world).
    void shapeChanged();

protected:
    // The base fields, for each concrete collider's reflect().
    template <typename T> static void reflectBase(TypeBuilder<T>& t) {
        t.template field<bool>("isTrigger", &Collider::isTrigger);
        t.template field<PhysicMaterial>("material", &Collider::material);
    }

private:
    friend class detail::PhysicsWorld;
    detail::ColliderRecord* record_ = nullptr; // owned by the scene's physics world
};

} // namespace platform
