// Joint: joins and leaves the scene's physics world with its object.
#include "platform/physics/joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

Joint::Joint(const Joint& other) : Component(other), connectedBody(other.connectedBody), anchor(other.anchor) {}

Joint::~Joint() {
    if (record_) record_->world->removeJoint(record_);
}

void Joint::OnEnable() {
    if (detail::PhysicsWorld* w = detail::worldOf(*this)) w->addJoint(*this, record_);
}

void Joint::OnDisable() {
    if (record_) record_->world->removeJoint(record_);
}

} // namespace platform
