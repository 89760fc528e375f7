// Continuous collision for fast bodies. Part of PhysicsWorld. Bullet sweeps only
// convex bodies, and ours are compounds, so the sweep is done here: after each
// sub-step, every shape of a body that moved further than the sphere inside it
// is swept along that move against the static world; the body goes back to where
// the first of them met the ground and loses its speed into it, as a contact
// would have taken it. Without this, a body falling a few times its own size per
// sub-step passes through a height field, which has no thickness to catch it.
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_support.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

namespace platform::detail {

namespace {

// The first static, solid object in the way that the move goes into (not along or away).
class StaticSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    StaticSweep(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self), motion(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == self || !other->isStaticObject()) return false;
        if (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Sliding along the ground or leaving it is no impact.
        if (normal.dot(motion) >= 0.0f) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }

private:
    const btCollisionObject* self;
    btVector3 motion;
};

} // namespace

void PhysicsWorld::measureSweepSphere(BodyRecord& r) {
    r.sweepSpheres.clear();
    if (!r.compound) return;
    for (int i = 0; i < r.compound->getNumChildShapes(); ++i) {
        const btCollisionShape* shape = r.compound->getChildShape(i);
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        // Half the thinnest side: the ball inside a box, capsule or sphere shape, so it meets
        // nothing the shape itself would not.
        const float radius = 0.5f * std::min({extent.x(), extent.y(), extent.z()});
        if (radius < 0.005f) continue;
        r.sweepSpheres.push_back({i, (lo + hi) * 0.5f, radius, {0, 0, 0}});
    }
}

void PhysicsWorld::rememberSweepStarts() {
    for (BodyRecord* b : movingBodies()) {
        if (!b->body || !b->compound || b->sweepSpheres.empty()) continue;
        const btTransform& pose = b->body->getWorldTransform();
        b->sweepBodyFrom = pose.getOrigin();
        // Asleep, a body only moves if the step wakes it: its spheres' starts are worked out then.
        b->sweepFromPose = pose;
        b->sweepStartsPending = !b->body->isActive();
        if (b->sweepStartsPending) continue;
        for (auto& s : b->sweepSpheres) s.from = pose * (b->compound->getChildTransform(s.child) * s.centre);
    }
}

void PhysicsWorld::sweepFastBodies() {
    for (BodyRecord* b : movingBodies()) {
        BodyRecord& r = *b;
        if (!r.body || !r.compound || r.sweepSpheres.empty() || r.body->isStaticOrKinematicObject()) continue;
        if (r.sweepStartsPending) {
            // Still asleep, it has not moved: Bullet only integrates bodies awake, and a body it
            // wakes in a sub-step cannot fall asleep again before that sub-step's end.
            if (!r.body->isActive()) continue;
            for (auto& s : r.sweepSpheres) s.from = r.sweepFromPose * (r.compound->getChildTransform(s.child) * s.centre);
        }
        btTransform pose = r.body->getWorldTransform();
        float first = 1.0f;
        btVector3 normal(0, 0, 0);
        for (const auto& s : r.sweepSpheres) {
            // The child's place in the compound moves with the centre of mass; read it each time.
            const btVector3 to = pose * (r.compound->getChildTransform(s.child) * s.centre);
            if ((to - s.from).length2() <= s.radius * s.radius) continue;
            btSphereShape sphere(s.radius);
            StaticSweep sweep(r.body.get(), s.from, to);
            btTransform from = btTransform::getIdentity(), target = btTransform::getIdentity();
            from.setOrigin(s.from);
            target.setOrigin(to);
            world_->convexSweepTest(&sphere, from, target, sweep);
            if (sweep.hasHit() && sweep.m_closestHitFraction < first) {
                first = sweep.m_closestHitFraction;
                normal = sweep.m_hitNormalWorld;
            }
        }
        if (first >= 1.0f) continue;
        pose.setOrigin(r.sweepBodyFrom + (pose.getOrigin() - r.sweepBodyFrom) * first);
        r.body->setWorldTransform(pose);
        const btVector3 v = r.body->getLinearVelocity();
        r.body->setLinearVelocity(v - normal * std::min(v.dot(normal), btScalar(0)));
        world_->updateSingleAabb(r.body.get());
    }
}

} // namespace platform::detail
