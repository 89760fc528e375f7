// SleepAwareWorld: Bullet's discrete dynamics world, except that the motion of
// bodies asleep is not predicted every sub-step (Bullet's own loop visits every
// body there, asleep or not; a sleeping body's velocities are zero, so the
// prediction would only copy its pose), and that a body with no shape can live in it
// outside the broadphase: nothing can touch it, and leaving it out of the broadphase's
// tree keeps the order in which the other bodies' contacts are found (and so their
// simulation, to the last bit) exactly what it would be without it.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

class SleepAwareWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Like addRigidBody, without a broadphase proxy. Removed with removeRigidBody.
    void addShapelessBody(btRigidBody* body);
    // Bullet's, skipping bodies outside the broadphase.
    void updateSingleAabb(btCollisionObject* object);
    void updateAabbs() override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
};

} // namespace platform::detail
