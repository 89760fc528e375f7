// SpringJoint: pulls `anchor` (local to the joint object) towards
// `connectedAnchor` (local to the connected body, or world with none) when
// their distance leaves [minDistance, maxDistance]. spring N/m, damper N·s/m.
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

class SpringJoint : public Component {
    VELOCORE_COMPONENT(SpringJoint)
public:
    SpringJoint() = default;
    SpringJoint(const SpringJoint& other);
    ~SpringJoint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 connectedAnchor{0.0f};
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f; // m
    float maxDistance = 0.0f; // m

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    detail::JointRecord* record_ = nullptr;
};

} // namespace platform
