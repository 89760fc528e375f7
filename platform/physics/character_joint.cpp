// CharacterJoint: registration and joining the world with its object.
#include "platform/physics/character_joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

VELOCORE_REGISTER(CharacterJoint)
void CharacterJoint::reflect(TypeBuilder<CharacterJoint>& t) {
    t.field("connectedBody", &CharacterJoint::connectedBody);
    t.field("anchor", &CharacterJoint::anchor);
    t.field("axis", &CharacterJoint::axis);
    t.field("swingAxis", &CharacterJoint::swingAxis);
    t.field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    t.field("highTwistLimit", &CharacterJoint::highTwistLimit);
    t.field("swing1Limit", &CharacterJoint::swing1Limit);
    t.field("swing2Limit", &CharacterJoint::swing2Limit);
}

// A copy is a new joint, built when it is enabled.
CharacterJoint::CharacterJoint(const CharacterJoint& other) : Component(other) {
    connectedBody = other.connectedBody;
    anchor = other.anchor;
    axis = other.axis;
    swingAxis = other.swingAxis;
    lowTwistLimit = other.lowTwistLimit;
    highTwistLimit = other.highTwistLimit;
    swing1Limit = other.swing1Limit;
    swing2Limit = other.swing2Limit;
}

CharacterJoint::~CharacterJoint() {
    if (record_) record_->world->removeJoint(record_);
}

void CharacterJoint::OnEnable() {
    if (detail::PhysicsWorld* w = detail::worldOf(*this)) w->addJoint(*this, record_);
}

void CharacterJoint::OnDisable() {
    if (record_) record_->world->removeJoint(record_);
}

} // namespace platform
