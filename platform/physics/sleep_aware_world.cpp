// See sleep_aware_world.h.
#include "platform/physics/sleep_aware_world.h"

namespace platform::detail {

// Adapts Bullet's stepping loops to sleeping bodies and to bodies without a broadphase proxy.
// addShapelessBody enters a body in the lists these loops walk, and updateSingleAabb then passes
// over it.
void SleepAwareWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        // Velocities are integrated in the constraint solver, not here.
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void SleepAwareWorld::addShapelessBody(btRigidBody* body) {
    if (!body->isStaticOrKinematicObject() && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) body->setGravity(m_gravity);
    if (!body->isStaticObject()) m_nonStaticRigidBodies.push_back(body);
    // Read before the push_back, so it equals the slot the body gets, which Bullet relies on at
    // removal.
    body->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(body);
}

void SleepAwareWorld::updateSingleAabb(btCollisionObject* object) {
    if (object->getBroadphaseHandle()) btDiscreteDynamicsWorld::updateSingleAabb(object);
}

void SleepAwareWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); i++) {
        btCollisionObject* object = m_collisionObjects[i];
        // Bullet's updateSingleAabb is not virtual, so the loop is repeated here to reach the one
        // with the proxy test.
        if (m_forceUpdateAllAabbs || object->isActive()) updateSingleAabb(object);
    }
}

} // namespace platform::detail
