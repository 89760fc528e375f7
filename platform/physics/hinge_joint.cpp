// HingeJoint: registration and joining the world with its object.
#include "platform/physics/hinge_joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

VELOCORE_REGISTER(HingeJoint)
void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
    t.field("connectedBody", &HingeJoint::connectedBody);
    t.field("anchor", &HingeJoint::anchor);
    t.field("axis", &HingeJoint::axis);
    t.field("useLimits", &HingeJoint::useLimits);
    t.field("minLimit", &HingeJoint::minLimit);
    t.field("maxLimit", &HingeJoint::maxLimit);
}

// A copy is a new joint, built when it is enabled.
HingeJoint::HingeJoint(const HingeJoint& other) : Component(other) {
    connectedBody = other.connectedBody;
    anchor = other.anchor;
    axis = other.axis;
    useLimits = other.useLimits;
    minLimit = other.minLimit;
    maxLimit = other.maxLimit;
}

HingeJoint::~HingeJoint() {
    if (record_) record_->world->removeJoint(record_);
}

void HingeJoint::OnEnable() {
    if (detail::PhysicsWorld* w = detail::worldOf(*this)) w->addJoint(*this, record_);
}

void HingeJoint::OnDisable() {
    if (record_) record_->world->removeJoint(record_);
}

} // namespace platform
