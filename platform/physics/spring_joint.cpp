// SpringJoint: registration and joining the world with its object.
#include "platform/physics/spring_joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

VELOCORE_REGISTER(SpringJoint)
void SpringJoint::reflect(TypeBuilder<SpringJoint>& t) {
    t.field("connectedBody", &SpringJoint::connectedBody);
    t.field("anchor", &SpringJoint::anchor);
    t.field("connectedAnchor", &SpringJoint::connectedAnchor);
    t.field("spring", &SpringJoint::spring);
    t.field("damper", &SpringJoint::damper);
    t.field("minDistance", &SpringJoint::minDistance);
    t.field("maxDistance", &SpringJoint::maxDistance);
}

// A copy is a new joint, built when it is enabled.
SpringJoint::SpringJoint(const SpringJoint& other) : Component(other) {
    connectedBody = other.connectedBody;
    anchor = other.anchor;
    connectedAnchor = other.connectedAnchor;
    spring = other.spring;
    damper = other.damper;
    minDistance = other.minDistance;
    maxDistance = other.maxDistance;
}

SpringJoint::~SpringJoint() {
    if (record_) record_->world->removeJoint(record_);
}

void SpringJoint::OnEnable() {
    if (detail::PhysicsWorld* w = detail::worldOf(*this)) w->addJoint(*this, record_);
}

void SpringJoint::OnDisable() {
    if (record_) record_->world->removeJoint(record_);
}

} // namespace platform
