// PhysicsWorld, joints: character and hinge joints become Bullet constraints between
// the joint's body and its connected body (or the world); spring joints are forces of
// our own, applied each sub-step.
#include "platform/physics/physics_world.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world_support.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/spring_joint.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::detail {

namespace {

// Shorter than this, an axis counts as unset, m (or unit-less for directions).
constexpr float kMinAxisLength = 1e-6f;
// An axis this close to up takes its swing axis from +x instead.
constexpr float kNearlyUp = 0.9f;

// A world pose in the frame of body `r`, or in the world when there is no body.
btTransform frameIn(const BodyRecord* r, const Vector3& worldPoint, const Quaternion& worldRot) {
    if (!r) return makeTransform(worldPoint, worldRot);
    const btTransform bodyPose = r->body->getWorldTransform();
    return bodyPose.inverse() * makeTransform(worldPoint, worldRot);
}

// Spring joints are forces of our own: their anchors are kept in the body frames
// (or the world, for B without a body).
void setUpSpring(JointRecord& j, const SpringJoint& sj, const Vector3& worldAnchor) {
    j.isSpring = true;
    j.springAnchorA = j.bodyA->body->getWorldTransform().inverse() * toBt(worldAnchor);
    if (const BodyRecord* b = j.bodyB) {
        const Transform& bt = b->rb->transform();
        const Vector3 w = bt.position() + bt.rotation() * (sj.connectedAnchor * worldScale(bt));
        j.springAnchorB = b->body->getWorldTransform().inverse() * toBt(w);
    } else {
        j.springAnchorB = toBt(sj.connectedAnchor);
    }
}

std::unique_ptr<btTypedConstraint> coneTwist(const JointRecord& j, const CharacterJoint& cj,
                                             const Vector3& worldAnchor, const Quaternion& jointRotation) {
    // Twist about x of the constraint frame, swing1 about z, swing2 about y (Bullet's frame).
    Vector3 x = glm::length(cj.axis) > kMinAxisLength ? glm::normalize(cj.axis) : Vector3(1, 0, 0);
    Vector3 z = cj.swingAxis - glm::dot(cj.swingAxis, x) * x;
    if (glm::length(z) < kMinAxisLength) {
        z = std::abs(x.y) < kNearlyUp ? glm::cross(x, Vector3(0, 1, 0)) : glm::cross(x, Vector3(1, 0, 0));
    }
    z = glm::normalize(z);
    const Vector3 y = glm::cross(z, x);
    Quaternion local = glm::quat_cast(glm::mat3(x, y, z));
    // Bullet's twist range is symmetric: centre it on the middle of [low, high].
    const float low = std::min(cj.lowTwistLimit, cj.highTwistLimit);
    const float high = std::max(cj.lowTwistLimit, cj.highTwistLimit);
    const float mid = glm::radians(0.5f * (low + high));
    const Quaternion worldFrameA = jointRotation * local * glm::angleAxis(mid, Vector3(1, 0, 0));
    const Quaternion worldFrameB = jointRotation * local;
    const btTransform fa = frameIn(j.bodyA, worldAnchor, worldFrameA);
    const btTransform fb = frameIn(j.bodyB, worldAnchor, worldFrameB);
    std::unique_ptr<btConeTwistConstraint> cone;
    if (j.bodyB) cone = std::make_unique<btConeTwistConstraint>(*j.bodyB->body, *j.bodyA->body, fb, fa);
    else cone = std::make_unique<btConeTwistConstraint>(*j.bodyA->body, fa);
    cone->setLimit(glm::radians(std::max(cj.swing1Limit, 0.0f)), glm::radians(std::max(cj.swing2Limit, 0.0f)),
                   glm::radians(0.5f * (high - low)));
    return cone;
}

std::unique_ptr<btTypedConstraint> hinge(const JointRecord& j, const HingeJoint& hj,
                                         const Vector3& worldAnchor, const Quaternion& jointRotation) {
    const Vector3 axisWorld =
        jointRotation * (glm::length(hj.axis) > kMinAxisLength ? glm::normalize(hj.axis) : Vector3(1, 0, 0));
    const btTransform pa = j.bodyA->body->getWorldTransform().inverse();
    const btVector3 pivotA = pa * toBt(worldAnchor);
    const btVector3 axisA = pa.getBasis() * toBt(axisWorld);
    std::unique_ptr<btHingeConstraint> constraint;
    if (j.bodyB) {
        const btTransform pb = j.bodyB->body->getWorldTransform().inverse();
        constraint = std::make_unique<btHingeConstraint>(*j.bodyA->body, *j.bodyB->body, pivotA,
                                                         pb * toBt(worldAnchor), axisA,
                                                         pb.getBasis() * toBt(axisWorld));
    } else {
        constraint = std::make_unique<btHingeConstraint>(*j.bodyA->body, pivotA, axisA);
    }
    if (hj.useLimits) constraint->setLimit(glm::radians(hj.minLimit), glm::radians(hj.maxLimit));
    return constraint;
}

} // namespace

void PhysicsWorld::buildJoint(JointRecord& j) {
    dropJoint(j);
    j.dirty = false;
    Joint& c = *j.joint;
    if (!c.gameObject().activeInHierarchy()) return;
    auto* self = c.gameObject().GetComponent<Rigidbody>();
    BodyRecord* a = self ? self->record_ : nullptr;
    if (!a) return; // a joint needs a body on its own object
    if (a->dirty) rebuildBody(*a);
    const Ref<Rigidbody>& connected = c.connectedBody;
    BodyRecord* b = nullptr;
    // A joint whose connected body is gone holds nothing (it does not fall back to the world).
    if (connected.slot() != 0 && !connected.get()) return;
    if (Rigidbody* other = connected.get()) {
        b = other->record_;
        if (!b) return; // the connected body is not simulated (yet)
        if (b->dirty) rebuildBody(*b);
    }
    j.bodyA = a;
    j.bodyB = b;

    const Transform& t = c.transform();
    const Vector3 worldAnchor = t.position() + t.rotation() * (c.anchor * worldScale(t));
    if (auto* sj = dynamic_cast<SpringJoint*>(&c)) {
        setUpSpring(j, *sj, worldAnchor);
        return;
    }
    j.isSpring = false;
    if (auto* cj = dynamic_cast<CharacterJoint*>(&c))
        j.constraint = coneTwist(j, *cj, worldAnchor, t.rotation());
    else if (auto* hj = dynamic_cast<HingeJoint*>(&c))
        j.constraint = hinge(j, *hj, worldAnchor, t.rotation());
    if (j.constraint) world_->addConstraint(j.constraint.get(), true);
}

void PhysicsWorld::dropJoint(JointRecord& j) {
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = nullptr;
    j.isSpring = false;
}

void PhysicsWorld::applySpringJoint(JointRecord& j, float h) {
    auto* sj = static_cast<SpringJoint*>(j.joint);
    btRigidBody& a = *j.bodyA->body;
    const btVector3 pa = a.getWorldTransform() * j.springAnchorA;
    btVector3 pb = j.springAnchorB, vb(0, 0, 0);
    if (j.bodyB) {
        const btRigidBody& b = *j.bodyB->body;
        pb = b.getWorldTransform() * j.springAnchorB;
        vb = b.getVelocityInLocalPoint(pb - b.getCenterOfMassPosition());
    }
    btVector3 d = pb - pa;
    const float length = d.length();
    if (length < 1e-6f) return;
    d /= length;
    float stretch = 0.0f;
    if (length > sj->maxDistance) stretch = length - sj->maxDistance;
    else if (length < sj->minDistance) stretch = length - sj->minDistance;
    const btVector3 relA = pa - a.getCenterOfMassPosition();
    const float closing = (vb - a.getVelocityInLocalPoint(relA)).dot(d);
    const float f = sj->spring * stretch + (stretch != 0.0f ? sj->damper * closing : 0.0f);
    const btVector3 impulse = d * (f * h);
    a.applyImpulse(impulse, relA);
    if (j.bodyB && !j.bodyB->rb->isKinematic) {
        btRigidBody& b = *j.bodyB->body;
        b.applyImpulse(-impulse, pb - b.getCenterOfMassPosition());
    }
}

} // namespace platform::detail
