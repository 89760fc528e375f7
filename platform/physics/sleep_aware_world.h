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
// and the order they are solved in, stay what they were. And a sub-step whose islands
// are built from what the last one's were built from reuses that building (IslandPlan).
// Bodies asleep when a sub-step begins sit out Bullet's passes over its bodies (gravity,
// prediction, integration, sleep clocks, motion states, forces), which do nothing to a
// body asleep, until something may have woken them.
#pragma once

#include "platform/physics/island_plan.h"
#include "platform/physics/recording_solver.h"
#include "platform/physics/sleep_aware_dispatcher.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace platform::detail {

class SleepAwareWorld : public btDiscreteDynamicsWorld {
public:
    SleepAwareWorld(SleepAwareDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                    RecordingSolver* solver, btCollisionConfiguration* config);
    ~SleepAwareWorld() override;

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
    void addConstraint(btTypedConstraint* constraint,
                       bool disableCollisionsBetweenLinkedBodies = false) override;
    void removeConstraint(btTypedConstraint* constraint) override;
    void solveConstraints(btContactSolverInfo& info) override;
    int stepSimulation(btScalar timeStep, int maxSubSteps = 1,
                       btScalar fixedTimeStep = btScalar(1.) / btScalar(60.)) override;
    // Sub-steps that reused the islands of an earlier one (for tests).
    long long islandReuses() const { return plan_.reuses(); }
    // Sub-steps whose islands Bullet built (only those can wake a body asleep).
    std::uint64_t islandBuilds() const { return islandBuilds_; }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void calculateSimulationIslands() override;

private:
    void forget(btCollisionObject* object);
    // Goes up whenever the lists of objects, pairs, manifolds or joints change.
    std::uint64_t structure() const;

    // Counts the broadphase's pairs made and removed (Bullet tells its pair cache's
    // internal callback of those alone; nothing else here uses that callback).
    struct PairWatch : btOverlappingPairCallback {
        std::uint64_t changes = 0;
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*) override;
        void* removeOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*, btDispatcher*) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
    };

    // Every object in the order Bullet's own list would hold them, scenery included.
    struct Listed {
        btCollisionObject* object;
        bool scenery;
    };
    std::vector<Listed> order_;

    SleepAwareDispatcher* dispatcher_;
    RecordingSolver* solver_;
    PairWatch pairWatch_;
    std::uint64_t listChanges_ = 0; // objects and joints
    IslandPlan plan_;
    // How this sub-step's islands came about: from the kept plan, or Bullet's building
    // recorded into it (neither while predictive contacts join islands: those are new
    // manifolds every sub-step).
    bool reusing_ = false;
    bool recording_ = false;
    std::uint64_t islandBuilds_ = 0;

    // While stepping, Bullet's own list of bodies holds only those awake; this is all of them.
    btAlignedObjectArray<btRigidBody*> allBodies_;
    std::uint64_t allBodiesSeen_ = ~std::uint64_t(0); // listChanges_ when allBodies_ was copied
    bool sleepersOut_ = false;
};

} // namespace platform::detail
