// PhysicsWorld, the fixed step: poses and forces in, equal sub-steps (kinematic travel,
// forces, wheels, spring joints, damping, Bullet), poses and wheel contacts out, then the
// trigger events. Also the blended poses interpolated bodies show between steps. The
// wheels' own sub-step lives in wheel_simulation.cpp.
#include "platform/physics/physics_world.h"

#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_support.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

#include <algorithm>

namespace platform::detail {

void PhysicsWorld::showInterpolatedPoses(float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    for (BodyRecord* b : bodyList_) {
        BodyRecord& r = *b;
        if (!r.body || r.rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform& t = r.rb->transform();
        // A script's move since the last step shows as it is.
        if (t.position() != r.writtenPosition || t.rotation() != r.writtenRotation) continue;
        t.setPositionAndRotation(glm::mix(r.previousPosition, r.currentPosition, f),
                                 glm::slerp(r.previousRotation, r.currentRotation, f));
        r.showingBlend = true;
        r.shownPosition = t.position();
        r.shownRotation = t.rotation();
    }
}

void PhysicsWorld::restorePhysicsPoses() {
    for (BodyRecord* b : bodyList_) {
        BodyRecord& r = *b;
        if (!r.showingBlend) continue;
        r.showingBlend = false;
        Transform& t = r.rb->transform();
        if (t.position() != r.shownPosition || t.rotation() != r.shownRotation) continue; // a script moved it
        t.setPositionAndRotation(r.writtenPosition, r.writtenRotation);
        r.writtenPosition = t.position();
        r.writtenRotation = t.rotation();
    }
}

void PhysicsWorld::beginStep(float seconds) {
    sync();
    springs_.clear();
    for (auto& [id, j] : joints_) {
        if (j->isSpring) springs_.push_back(j.get());
    }
    stepMark_ = stillnessMark();
    // Bodies lying still keep their knock (their contacts are as they were) and the rest.
    for (BodyRecord* b : movingBodies()) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        r.contactImpulse = 0.0f;
        const Vector3 none(0.0f);
        r.pushed = r.force != none || r.acceleration != none || r.torque != none || r.angularAcceleration != none;
        r.asleepAtStepStart = !r.body->isActive() && !r.pushed;
        // Asleep and not sent anywhere: nothing in this step reads where it starts (only
        // kinematic bodies, move targets and wheels do).
        if (!r.body->isActive() && !r.rb->isKinematic && !r.hasMoveTarget && !r.hasRotateTarget && r.wheels.empty())
            continue;
        r.stepStartPosition = objectPosition(r);
        r.stepStartRotation = objectRotation(r);
        if (!r.rb->isKinematic) {
            if (r.hasMoveTarget || r.hasRotateTarget) {
                teleport(r, r.hasMoveTarget ? r.moveTarget : r.stepStartPosition,
                         r.hasRotateTarget ? r.rotateTarget : r.stepStartRotation);
                r.hasMoveTarget = r.hasRotateTarget = false;
            }
        }
        // Where each wheel and trigger riding the body sits in the body frame.
        const Transform& bt = r.rb->transform();
        const Vector3 bp = bt.position();
        const Quaternion inv = glm::inverse(bt.rotation());
        for (ColliderRecord* w : r.wheels) {
            const Transform& wt = w->collider->transform();
            const auto* wheel = static_cast<const WheelCollider*>(w->collider);
            w->relPosition = inv * (wt.TransformPoint(wheel->center) - bp) - r.comFrame;
            w->relRotation = glm::normalize(inv * wt.rotation());
        }
        updateSprungMasses(r);
    }
    // Once every body stands where the step starts.
    for (BodyRecord* b : movingBodies()) findRayCandidates(*b, seconds);
    for (ColliderRecord* c : riders_) {
        const Transform& bt = c->body->rb->transform();
        const Transform& t = c->collider->transform();
        const Quaternion inv = glm::inverse(bt.rotation());
        const Quaternion q = t.rotation();
        c->relPosition = inv * (t.position() + q * c->shapeOffset - bt.position()) - c->body->comFrame;
        c->relRotation = glm::normalize(inv * q);
    }
}

void PhysicsWorld::followRider(ColliderRecord& c) {
    // Its own body is never a pair worth testing.
    if (c.object->checkCollideWith(c.body->body.get()))
        c.object->setIgnoreCollisionCheck(c.body->body.get(), true);
    const btTransform& bodyPose = c.body->body->getWorldTransform();
    c.object->setWorldTransform(bodyPose * makeTransform(c.relPosition, c.relRotation));
    world_->updateSingleAabb(c.object.get());
}

void PhysicsWorld::subStep(float h, int index, int count) {
    const bool drawing = Physics::debugDraw() && index == count - 1;
    for (BodyRecord* b : movingBodies()) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        btRigidBody& body = *r.body;
        // Asleep, so at rest (Bullet zeroes a sleeping body's velocities): nothing to do
        // unless this step pushes it. (A kinematic body never sleeps.)
        if (!body.isActive() && !r.pushed) continue;
        Rigidbody& rb = *r.rb;
        if (rb.isKinematic) {
            // Travel a share of the way to the target each sub-step, with the matching velocity.
            const float t1 = float(index + 1) / float(count);
            const Vector3 target = r.hasMoveTarget ? r.moveTarget : r.stepStartPosition;
            const Quaternion targetRot = r.hasRotateTarget ? r.rotateTarget : r.stepStartRotation;
            const Vector3 from = objectPosition(r);
            const Quaternion fromRot = objectRotation(r);
            const Vector3 to = glm::mix(r.stepStartPosition, target, t1);
            const Quaternion toRot = glm::slerp(r.stepStartRotation, targetRot, t1);
            // Bullet works the velocity out from these two poses (what contacts push with).
            body.setInterpolationWorldTransform(makeTransform(from + fromRot * r.comFrame, fromRot));
            body.setWorldTransform(makeTransform(to + toRot * r.comFrame, toRot));
            btVector3 linear, angular;
            btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(),
                                               body.getWorldTransform(), h, linear, angular);
            body.setLinearVelocity(linear);
            body.setAngularVelocity(angular);
            world_->updateSingleAabb(&body);
            continue;
        }
        if (!body.isActive()) body.activate(true); // pushed
        body.updateInertiaTensor();
        // This step's forces, spread over its sub-steps.
        btVector3 dv = toBt(r.force * body.getInvMass() + r.acceleration) * h;
        btVector3 dw = (body.getInvInertiaTensorWorld() * toBt(r.torque) + toBt(r.angularAcceleration)) * h;
        body.setLinearVelocity(body.getLinearVelocity() + dv);
        body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
        simulateWheels(r, h, drawing);
        for (JointRecord* j : springs_) {
            if (j->bodyA == &r) applySpringJoint(*j, h);
        }
        // Damping per second, then the spin limit.
        const float linear = std::max(0.0f, 1.0f - rb.drag * h);
        const float angular = std::max(0.0f, 1.0f - rb.angularDrag * h);
        body.setLinearVelocity(body.getLinearVelocity() * linear);
        btVector3 spin = body.getAngularVelocity() * angular;
        const float limit = std::max(rb.maxAngularVelocity, 0.0f);
        if (spin.length2() > limit * limit) spin *= limit / spin.length();
        body.setAngularVelocity(spin);
    }
    for (ColliderRecord* c : riders_) {
        if (c->body && c->body->body) followRider(*c);
    }
    rememberSweepStarts();
    world_->stepSimulation(h, 0, h);
    // An island building may have woken bodies lying still: all of them take the rest of the step.
    // In its first sub-step their knocks are still to be read, as if from the step's start.
    if (stillCount_ > 0 && stillnessMark() != stepMark_) {
        for (BodyRecord* b : bodyList_) {
            if (!b->still) continue;
            stir(*b);
            if (index == 0) b->contactImpulse = 0.0f;
        }
    }
    sweepFastBodies();
    // Bullet's own integration (gyroscopic terms, contacts) may add spin: the limit holds after it too
    // (a body asleep has none: Bullet zeroes it when the body falls asleep).
    for (BodyRecord* b : movingBodies()) {
        if (!b->body || !b->body->isActive() || b->rb->isKinematic) continue;
        const btVector3 spin = b->body->getAngularVelocity();
        const float limit = std::max(b->rb->maxAngularVelocity, 0.0f);
        if (spin.length2() > limit * limit) b->body->setAngularVelocity(spin * (limit / spin.length()));
    }
    chooseManifolds(index);
    collectTriggerOverlaps();
    collectContactImpulses(index);
    if (drawing) {
        for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > 0.0f) continue;
                const Vector3 at = fromBt(p.getPositionWorldOnB());
                debugLines_.push_back({at, at + fromBt(p.m_normalWorldOnB) * 0.2f, Vector3(1, 0, 0)});
            }
        }
    }
}

void PhysicsWorld::endStep() {
    // Nothing changed around the bodies asleep all step: those left where they were lie still.
    const bool quiet = layingStill_ && sleepEnabled() && stillnessMark() == stepMark_;
    for (BodyRecord* b : bodyList_) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        Transform& t = r.rb->transform();
        // A body lying still is left as it is, unless the step moved its transform (its
        // parent's body ended the step elsewhere): then it is looked at as any other.
        if (r.still) {
            if (t.poseStamp() == r.stillStamp) continue;
            stir(r);
        }
        if (!r.body->isActive() && !r.rb->isKinematic && r.wheels.empty() && samePose(r.body->getWorldTransform(), r.endPose) &&
            r.previousPosition == r.currentPosition && r.previousRotation == r.currentRotation &&
            t.position() == r.writtenPosition && t.rotation() == r.writtenRotation) {
            r.force = r.acceleration = r.torque = r.angularAcceleration = Vector3(0.0f);
            r.hasMoveTarget = r.hasRotateTarget = false;
            if (quiet && r.asleepAtStepStart && !r.dirty && r.body->getActivationState() == ISLAND_SLEEPING) layStill(r);
            continue;
        }
        r.endPose = r.body->getWorldTransform();
        const Vector3 p = objectPosition(r);
        const Quaternion q = objectRotation(r);
        t.setPositionAndRotation(p, q);
        // Keep what the transform reads back, so only a script's write differs from it.
        r.writtenPosition = t.position();
        r.writtenRotation = t.rotation();
        r.previousPosition = r.currentPosition;
        r.previousRotation = r.currentRotation;
        r.currentPosition = r.writtenPosition;
        r.currentRotation = r.writtenRotation;
        r.force = r.acceleration = r.torque = r.angularAcceleration = Vector3(0.0f);
        r.hasMoveTarget = r.hasRotateTarget = false;
        // Wheels are drawn where the body ended up, with the suspension where the ground is now
        // (the last sub-step's compression is one Bullet step old).
        for (ColliderRecord* w : r.wheels) {
            auto* wheel = static_cast<WheelCollider*>(w->collider);
            wheel->worldCenter_ = fromBt(r.body->getWorldTransform() * toBt(w->relPosition));
            wheel->worldRotation_ = glm::normalize(q * w->relRotation);
            wheel->posed_ = true;
            const float travel = std::max(wheel->suspensionDistance, 0.0f);
            const float reach = travel + std::max(wheel->radius, 1e-3f);
            RaycastHit ground;
            const Vector3 up = wheel->worldRotation_ * kUp;
            wheel->compression_ =
                wheelRay(r, wheel->worldCenter_, -up, reach, ground)
                    ? std::clamp(reach - ground.distance, 0.0f, travel)
                    : 0.0f;
        }
    }
}

void PhysicsWorld::step(float seconds, int subSteps) {
    subSteps = std::max(subSteps, 1);
    debugLines_.clear();
    overlapsNow_.clear();
    beginStep(seconds);
    const float h = seconds / float(subSteps);
    for (int i = 0; i < subSteps; ++i) subStep(h, i, subSteps);
    endStep();
    stillMark_ = stillnessMark();
    steps_ += 1;
    deliverTriggerEvents();
}

} // namespace platform::detail
