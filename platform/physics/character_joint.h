// CharacterJoint: a ball-and-socket joint with a twist limit about `axis` and
// swing limits about `swingAxis` (swing1) and the axis normal to both (swing2),
// for ragdoll limbs. Anchor and axes in the joint object's local space; limits
// in degrees. With no connected body the joint holds on to the world.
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

class CharacterJoint : public Component {
    VELOCORE_COMPONENT(CharacterJoint)
public:
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint& other);
    ~CharacterJoint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    detail::JointRecord* record_ = nullptr;
};

} // namespace platform
