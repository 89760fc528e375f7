// The knocks bodies take from their contacts, kept per fixed step for the game to read
// (Rigidbody::contactImpulse): crash and impact sounds listen to them.
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_support.h"

namespace platform::detail {

void PhysicsWorld::chooseManifolds(int subStep) {
    // A manifold whose sides have all been asleep (or static) since the step began is neither
    // tested nor solved by Bullet, so after the sub-step that first read it, its points and
    // impulses are those read already (a trigger overlap found twice is found once). While
    // no manifold came or went and no island building could have woken a body, a later
    // sub-step reads only the others (Bullet wakes every body each sub-step while sleep is off).
    const std::uint64_t changes = dispatcher_->manifoldChanges(), builds = world_->islandBuilds();
    const bool sleepOn = !gDisableDeactivation && gDeactivationTime != 0.0f;
    if (subStep > 0 && sleepOn && changes == manifoldsSeen_ && builds == islandBuildsSeen_) {
        manifoldsToRead_ = &liveManifolds_;
        return;
    }
    manifoldsSeen_ = changes;
    islandBuildsSeen_ = builds;
    // Between bodies lying still and static objects (triggers aside), a manifold is as it was
    // when those bodies' knocks were read, which they keep: no sub-step reads it.
    const int count = dispatcher_->getNumManifolds();
    allManifolds_.clear();
    liveManifolds_.clear();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        bool asleepAllStep = true, stillOnly = true;
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()}) {
            const auto* rigid = btRigidBody::upcast(o);
            const auto* b = rigid ? static_cast<const BodyRecord*>(rigid->getUserPointer()) : nullptr;
            if (o->isActive() || !(b ? b->asleepAtStepStart : o->isStaticObject())) asleepAllStep = false;
            if (!(b ? b->still : o->isStaticObject() && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)))
                stillOnly = false;
        }
        if (!stillOnly) allManifolds_.push_back(i);
        if (!asleepAllStep) liveManifolds_.push_back(i);
    }
    manifoldsToRead_ = &allManifolds_;
}

void PhysicsWorld::collectContactImpulses(int subStep) {
    // Gathered on the records themselves (no map per sub-step), manifold by manifold.
    for (int i : *manifoldsToRead_) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue; // objects near each other, not touching
        BodyRecord* bodies[2] = {nullptr, nullptr};
        bool asleepAllStep = true;
        for (int side = 0; side < 2; ++side) {
            if (const auto* rigid = btRigidBody::upcast(side == 0 ? m->getBody0() : m->getBody1())) {
                BodyRecord* b = static_cast<BodyRecord*>(rigid->getUserPointer());
                bodies[side] = b;
                if (b && (!b->asleepAtStepStart || rigid->isActive())) asleepAllStep = false;
            }
        }
        if (!bodies[0] && !bodies[1]) continue;
        // Bodies asleep since the step began have not been woken (a body woken cannot fall asleep
        // again within two seconds), so Bullet has neither tested nor solved their contacts
        // since: the same points and impulses as in the first sub-step, which knocked as hard.
        if (subStep > 0 && asleepAllStep) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const float impulse = p.getAppliedImpulse();
            if (impulse <= 0.0f) continue;
            for (BodyRecord* b : bodies) {
                if (!b || b->still) continue; // its knock is kept
                if (!b->knockListed) {
                    b->knockListed = true;
                    b->knockTotal = b->knockStrongest = 0.0f;
                    knocked_.push_back(b);
                }
                b->knockTotal += impulse;
                if (impulse > b->knockStrongest) {
                    b->knockStrongest = impulse;
                    b->knockAt = p.getPositionWorldOnB();
                }
            }
        }
    }
    for (BodyRecord* body : knocked_) {
        body->knockListed = false;
        if (body->knockTotal > body->contactImpulse) {
            body->contactImpulse = body->knockTotal;
            body->contactPoint = fromBt(body->knockAt);
        }
    }
    knocked_.clear();
}

} // namespace platform::detail
