// HingeJoint: turns about `axis` through `anchor` (local to the joint object),
// optionally between minLimit and maxLimit degrees. With no connected body the
// hinge holds on to the world.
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

class HingeJoint : public Component {
    VELOCORE_COMPONENT(HingeJoint)
public:
    HingeJoint() = default;
    HingeJoint(const HingeJoint& other);
    ~HingeJoint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    bool useLimits = false;
    float minLimit = 0.0f; // degrees
    float maxLimit = 0.0f; // degrees

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    detail::JointRecord* record_ = nullptr;
};

} // namespace platform
