// SleepAwareWorld: Bullet's discrete dynamics world, except that the motion of
// bodies asleep is not predicted every sub-step (Bullet's own loop visits every
// body there, asleep or not; a sleeping body's velocities are zero, so the
// prediction would only copy its pose), that a body with no shape can live in it
// outside the broadphase: nothing can touch it, and leaving it out of the broadphase's
// tree keeps the order in which the other bodies' contacts are found (and so their
// simulation, to the last bit) exactly what it would be without it; and that scenery
// (static objects the simulation never moves) sits in the broadphase only, out of the
// world's list of objects, which Bullet walks several times a sub-step (bounding boxes,
// islands, kinematic state) and where a level's scenery is nearly every entry. The list
// of the others keeps the order it would have with the scenery in it, so the islands,
// and the order they are solved in, stay what they were.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform::detail {

class SleepAwareWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Like addRigidBody, without a broadphase proxy. Removed with removeRigidBody.
    void addShapelessBody(btRigidBody* body);
    // Like addCollisionObject, for a static object: in the broadphase, not in the list.
    // Removed with removeCollisionObject.
    void addSceneryObject(btCollisionObject* object, int group, int mask);
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    // Bullet's, skipping bodies outside the broadphase.
    void updateSingleAabb(btCollisionObject* object);
    void updateAabbs() override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    void forget(btCollisionObject* object);

    // Every object in the order Bullet's own list would hold them, scenery included.
    struct Listed {
        btCollisionObject* object;
        bool scenery;
    };
    std::vector<Listed> order_;
};

} // namespace platform::detail
