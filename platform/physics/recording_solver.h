// RecordingSolver: Bullet's sequential-impulse solver that, while asked to, keeps a copy of
// each group it is handed (its bodies, contact manifolds and joints, in order), so that the
// world can hand the same groups over again without building its islands anew (see
// IslandPlan). It solves exactly as Bullet's own.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform::detail {

class RecordingSolver : public btSequentialImpulseConstraintSolver {
public:
    struct Group {
        std::vector<btCollisionObject*> bodies;
        std::vector<btPersistentManifold*> manifolds;
        std::vector<btTypedConstraint*> constraints;
    };

    // Groups solved from now on are appended to `into` (null: none are kept).
    void recordInto(std::vector<Group>* into) { recording_ = into; }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

private:
    std::vector<Group>* recording_ = nullptr;
};

} // namespace platform::detail
