// Joint: the base of the joints that tie the body on this object to a connected
// body (or, with none, to the world) at `anchor`, local to the joint's object.
// A joint is built when it is enabled and taken down when it is disabled or
// destroyed; a copy is a new joint, built when the copy is enabled.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_registry.h"
#include "platform/math/math_types.h"

namespace platform {

class Rigidbody;
namespace detail {
struct JointRecord;
class PhysicsWorld;
} // namespace detail

class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The base fields, for each concrete joint's reflect().
    template <typename T> static void reflectBase(TypeBuilder<T>& t) {
        t.template field<Ref<Rigidbody>>("connectedBody", &Joint::connectedBody);
        t.template field<Vector3>("anchor", &Joint::anchor);
    }

private:
    friend class detail::PhysicsWorld;
    detail::JointRecord* record_ = nullptr; // owned by the scene's physics world
};

} // namespace platform
