// Collider: joins and leaves the scene's physics world with its object.
#include "platform/physics/collider.h"

#include "platform/core/field_codecs.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

// Ties a collider's stay in the physics world to its component's life: enabling adds it, while
// disabling or destroying removes it through record_. Without a record, removal and shapeChanged()
// do nothing. A copy takes the settings but leaves record_ null, so two colliders never share one
// record.
Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), material(other.material) {}

// Derived members are already destroyed here, so removal can't read shape fields such as size.
Collider::~Collider() {
    if (record_) record_->world->removeCollider(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
    if (detail::PhysicsWorld* w = detail::worldOf(*this)) w->addCollider(*this);
}

void Collider::OnDisable() {
    if (record_) record_->world->removeCollider(*this, true);
}

void Collider::shapeChanged() {
    if (record_) record_->world->colliderChanged(*this);
}

void FieldCodec<PhysicMaterial>::read(const Json& j, PhysicMaterial& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a material {\"dynamicFriction\", \"staticFriction\", \"bounciness\"}");
    // Plain names, not a structured binding: clang 14 cannot capture a binding in the lambda below.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        // Keys left out keep their value: {"bounciness": 1} on a default material leaves both
        // frictions at 0.6.
        float* target = key == "dynamicFriction" ? &v.dynamicFriction
                        : key == "staticFriction" ? &v.staticFriction
                        : key == "bounciness"     ? &v.bounciness
                                                  : nullptr;
        withPath(ctx, key, [&] {
            // fail() must not return here, as the read below dereferences target.
            if (!target) ctx.fail("expected one of dynamicFriction, staticFriction, bounciness");
            FieldCodec<float>::read(value, *target, ctx);
        });
    }
}

} // namespace platform
