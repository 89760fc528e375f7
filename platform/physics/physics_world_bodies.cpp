// PhysicsWorld, bodies and mass properties: a Rigidbody's compound of child colliders,
// its centre of mass and inertia (from the shapes unless a script wrote them), the mass,
// kinematic, gravity and rotation settings given to Bullet, and the services the
// Rigidbody component calls (teleport, centre of mass, inertia).
#include "platform/physics/physics_world.h"

#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_support.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <vector>

namespace platform::detail {

void PhysicsWorld::removeBodyFromWorld(BodyRecord& r) {
    if (r.body && r.inWorld) world_->removeRigidBody(r.body.get());
    r.inWorld = false;
}

namespace {

// No shape to go by, the inertia is a solid ball's of 0.5 m radius: 2/5 r², m² per kg.
constexpr float kShapelessInertiaPerKg = 0.1f;
// The lightest a simulated body may be, kg (a zero mass would make Bullet treat it as static).
constexpr float kMinMass = 1e-6f;

// A compound child in the body frame.
struct BodyPart {
    btCollisionShape* shape;
    Vector3 offset;
    Quaternion rotation;
    float volume;
};

std::vector<BodyPart> bodyParts(const BodyRecord& r, const Vector3& position,
                                const Quaternion& inverseRotation) {
    std::vector<BodyPart> parts;
    for (ColliderRecord* c : r.children) {
        const Transform& ct = c->collider->transform();
        const Quaternion cr = ct.rotation();
        const Vector3 centre = ct.position() + cr * c->shapeOffset;
        parts.push_back({c->shape.get(), inverseRotation * (centre - position),
                         glm::normalize(inverseRotation * cr), shapeVolume(*c->shape)});
    }
    return parts;
}

// The volume-weighted centre of the parts (the default centre of mass) and their total volume.
Vector3 volumeCentroid(const std::vector<BodyPart>& parts, float& totalVolume) {
    totalVolume = 0.0f;
    Vector3 centroid(0.0f);
    for (const BodyPart& p : parts) {
        totalVolume += p.volume;
        centroid += p.offset * p.volume;
    }
    if (totalVolume > 0.0f) centroid /= totalVolume;
    return centroid;
}

// Principal moments about `centre` with the mass spread over the parts by volume: each
// part's own inertia turned into the body frame, plus its parallel-axis term.
Vector3 partsInertia(const std::vector<BodyPart>& parts, float mass, float totalVolume,
                     const Vector3& centre) {
    glm::mat3 sum(0.0f);
    for (const BodyPart& p : parts) {
        const float m = mass * p.volume / totalVolume;
        btVector3 li;
        p.shape->calculateLocalInertia(m, li);
        const glm::mat3 rot = glm::mat3_cast(p.rotation);
        sum += rot * glm::mat3(glm::vec3(li.x(), 0, 0), glm::vec3(0, li.y(), 0), glm::vec3(0, 0, li.z())) *
               glm::transpose(rot);
        const Vector3 d = p.offset - centre;
        sum += m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    return Vector3(sum[0][0], sum[1][1], sum[2][2]);
}

// The compound of the parts about the centre of mass, or an empty shape for a body
// with no colliders.
btCollisionShape* bodyShape(BodyRecord& r, const std::vector<BodyPart>& parts) {
    if (parts.empty()) {
        r.compound.reset();
        if (!r.empty) r.empty = std::make_unique<btEmptyShape>();
        return r.empty.get();
    }
    r.compound = std::make_unique<btCompoundShape>(parts.size() > 8);
    for (size_t i = 0; i < parts.size(); ++i) {
        r.compound->addChildShape(makeTransform(parts[i].offset - r.comFrame, parts[i].rotation),
                                  parts[i].shape);
        r.children[i]->childIndex = static_cast<int>(i);
    }
    return r.compound.get();
}

} // namespace

void PhysicsWorld::rebuildBody(BodyRecord& r) {
    r.dirty = false;
    stir(r);
    Rigidbody& rb = *r.rb;
    const Transform& t = rb.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();

    // The motion carries over from the old Bullet body, if any.
    Vector3 velocity = rb.velocity_, spin = rb.angularVelocity_;
    if (r.body) {
        velocity = fromBt(r.body->getLinearVelocity());
        spin = fromBt(r.body->getAngularVelocity());
        removeBodyFromWorld(r);
    }

    const std::vector<BodyPart> parts = bodyParts(r, position, glm::inverse(rotation));
    float totalVolume = 0.0f;
    const Vector3 centroid = volumeCentroid(parts, totalVolume);
    r.comFrame = rb.centerOfMassWritten_ ? rb.centerOfMass_ * worldScale(t) : centroid;
    const float mass = std::max(rb.mass, kMinMass);
    if (rb.inertiaWritten_) r.inertia = rb.inertia_;
    else if (totalVolume > 0.0f) r.inertia = partsInertia(parts, mass, totalVolume, r.comFrame);
    else r.inertia = Vector3(kShapelessInertiaPerKg * mass);

    btCollisionShape* shape = bodyShape(r, parts);
    btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic ? 0.0f : mass, nullptr, shape,
                                                  rb.isKinematic ? btVector3(0, 0, 0) : toBt(r.inertia));
    info.m_startWorldTransform = makeTransform(position + rotation * r.comFrame, rotation);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    if (!r.children.empty()) {
        info.m_friction = r.children.front()->collider->material.dynamicFriction;
        info.m_restitution = r.children.front()->collider->material.bounciness;
    }
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r);
    measureSweepSphere(r);
    // A new Bullet body: applySettings sets everything.
    r.appliedMass = -1.0f;
    r.appliedFreeze = !rb.freezeRotation;
    applySettings(r);
    if (!rb.isKinematic) {
        r.body->setLinearVelocity(toBt(velocity));
        r.body->setAngularVelocity(toBt(spin));
    }
    r.writtenPosition = position;
    r.writtenRotation = rotation;
    if (!r.inWorld) {
        r.previousPosition = r.currentPosition = position;
        r.previousRotation = r.currentRotation = rotation;
    }
    addToWorld(r);
    r.inWorld = true;
    applySettings(r); // gravity is reset by addRigidBody
}

void PhysicsWorld::addToWorld(BodyRecord& r) {
    // A body without colliders has nothing to touch or be touched with: it stays out of
    // the broadphase, so it cannot change how the contacts of the bodies around it go.
    if (r.compound) world_->addRigidBody(r.body.get());
    else world_->addShapelessBody(r.body.get());
}

void PhysicsWorld::applySettings(BodyRecord& r) {
    Rigidbody& rb = *r.rb;
    btRigidBody& b = *r.body;
    const float mass = std::max(rb.mass, kMinMass);
    if (rb.isKinematic != r.appliedKinematic || r.appliedMass < 0.0f ||
        (!rb.isKinematic && mass != r.appliedMass)) {
        int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            b.setMassProps(0.0f, btVector3(0, 0, 0));
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            // A mass change scales an inertia the colliders gave; a written one stays.
            if (!rb.inertiaWritten_ && r.appliedMass > 0.0f && !r.appliedKinematic)
                r.inertia *= mass / r.appliedMass;
            b.setMassProps(mass, toBt(r.inertia));
        }
        b.setCollisionFlags(flags);
        b.updateInertiaTensor();
        if (r.inWorld && rb.isKinematic != r.appliedKinematic) {
            // Static-or-kinematic bodies sit in a different broadphase group.
            world_->removeRigidBody(&b);
            addToWorld(r);
        }
        r.appliedKinematic = rb.isKinematic;
        r.appliedMass = mass;
    }
    // Wheeled and kinematic bodies never sleep (a wheel's suspension and a scripted move are
    // forces Bullet does not see); the others sleep by Bullet's rules once they have lain
    // still, and wake on a contact, a force, a velocity or a move.
    if (!r.wheels.empty() || rb.isKinematic) {
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.getActivationState() == DISABLE_DEACTIVATION) {
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0.0f);
    }
    // Cheap, and Bullet resets it whenever the body re-enters the world.
    b.setGravity(rb.useGravity && !rb.isKinematic ? btVector3(0, -Physics::gravityMagnitude, 0)
                                                  : btVector3(0, 0, 0));
    if (rb.freezeRotation != r.appliedFreeze) {
        b.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
        if (rb.freezeRotation) b.setAngularVelocity(btVector3(0, 0, 0));
        r.appliedFreeze = rb.freezeRotation;
    }
}

std::array<std::uint64_t, 3> PhysicsWorld::stillnessMark() const {
    return {world_->islandBuilds(), dispatcher_->manifoldChanges(), structureVersion_};
}

bool PhysicsWorld::staysStill(BodyRecord& r) {
    // What sync would otherwise find to do for it: settings to give Bullet (its gravity set
    // again to the same value changes nothing), a script's move, a wake-up (a push, a velocity
    // or a move target wakes the body).
    const Rigidbody& rb = *r.rb;
    const btRigidBody& b = *r.body;
    if (r.dirty || b.getActivationState() != ISLAND_SLEEPING || rb.isKinematic || r.appliedKinematic ||
        !r.wheels.empty() || std::max(rb.mass, kMinMass) != r.appliedMass || rb.freezeRotation != r.appliedFreeze)
        return false;
    const btVector3 gravity =
        rb.useGravity ? btVector3(0, -Physics::gravityMagnitude, 0) : btVector3(0, 0, 0);
    if (b.getGravity() != gravity) return false;
    const Transform& t = rb.transform();
    if (t.poseStamp() != r.stillStamp) {
        if (t.position() != r.writtenPosition || t.rotation() != r.writtenRotation) return false;
        r.stillStamp = t.poseStamp();
    }
    return true;
}

void PhysicsWorld::layStill(BodyRecord& r) {
    r.still = true;
    r.stillStamp = r.rb->transform().poseStamp();
    // Where the sub-steps' sweep starts from, should the body be woken: where it lies.
    r.sweepBodyFrom = r.body->getWorldTransform().getOrigin();
    r.sweepFromPose = r.body->getWorldTransform();
    r.sweepStartsPending = true;
    ++stillCount_;
    movingListStale_ = true;
}

void PhysicsWorld::stir(BodyRecord& r) {
    if (!r.still) return;
    r.still = false;
    --stillCount_;
    movingListStale_ = true;
}

void PhysicsWorld::stirAll() {
    if (stillCount_ == 0) return;
    for (BodyRecord* b : bodyList_) stir(*b);
}

const std::vector<BodyRecord*>& PhysicsWorld::movingBodies() {
    if (movingListStale_) {
        movingListStale_ = false;
        movingBodies_.clear();
        for (BodyRecord* b : bodyList_) {
            if (!b->still) movingBodies_.push_back(b);
        }
    }
    return movingBodies_;
}

Vector3 PhysicsWorld::objectPosition(const BodyRecord& r) const {
    const btTransform& x = r.body->getWorldTransform();
    return fromBt(x.getOrigin()) - fromBt(x.getRotation()) * r.comFrame;
}

Quaternion PhysicsWorld::objectRotation(const BodyRecord& r) const {
    return glm::normalize(fromBt(r.body->getWorldTransform().getRotation()));
}

void PhysicsWorld::teleport(BodyRecord& r, const Vector3& position, const Quaternion& rotation) {
    if (!r.body) return;
    stir(r);
    const Quaternion q = glm::normalize(rotation);
    r.body->setWorldTransform(makeTransform(position + q * r.comFrame, q));
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    r.body->updateInertiaTensor();
    r.writtenPosition = position;
    r.writtenRotation = rotation;
    r.body->activate(true);
    if (r.inWorld) world_->updateSingleAabb(r.body.get());
}

void PhysicsWorld::setCenterOfMass(BodyRecord& r, const Vector3& local) {
    if (!r.body || r.dirty) return; // picked up when the body is built
    const Vector3 scale = worldScale(r.rb->transform());
    const Vector3 newCom = local * scale;
    const Vector3 oldCom = r.comFrame;
    if (newCom == oldCom) return;
    stir(r); // moves the body without waking it
    const Vector3 position = objectPosition(r);
    const Quaternion rotation = objectRotation(r);
    if (r.compound) {
        for (int i = 0; i < r.compound->getNumChildShapes(); ++i) {
            btTransform child = r.compound->getChildTransform(i);
            child.setOrigin(child.getOrigin() + toBt(oldCom - newCom));
            r.compound->updateChildTransform(i, child, i + 1 == r.compound->getNumChildShapes());
        }
    }
    // The same motion, described about the new centre.
    const btVector3 w = r.body->getAngularVelocity();
    const btVector3 shift = toBt(rotation * (newCom - oldCom));
    r.body->setLinearVelocity(r.body->getLinearVelocity() + w.cross(shift));
    r.comFrame = newCom;
    r.body->setWorldTransform(makeTransform(position + rotation * newCom, rotation));
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    if (r.inWorld) world_->updateSingleAabb(r.body.get());
}

void PhysicsWorld::setInertia(BodyRecord& r, const Vector3& inertia) {
    r.inertia = inertia;
    stir(r); // its gravity is to be set again over the new mass properties
    if (!r.body || r.rb->isKinematic) return;
    r.body->setMassProps(std::max(r.rb->mass, kMinMass), toBt(inertia));
    r.body->updateInertiaTensor();
}

} // namespace platform::detail
