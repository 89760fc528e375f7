// See recording_solver.h.
#include "platform/physics/recording_solver.h"

namespace platform::detail {

// Copies each group's pointer arrays into the list given to recordInto, if one is set, then passes
// the unchanged arguments to Bullet's sequential-impulse solver and returns its result.
btScalar RecordingSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                     btPersistentManifold** manifolds, int numManifolds,
                                     btTypedConstraint** constraints, int numConstraints,
                                     const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                     btDispatcher* dispatcher) {
    if (recording_) {
        Group& g = recording_->emplace_back();
        // Only pointers are copied, so the entries stay valid no longer than the bodies, manifolds
        // and constraints they point to. A zero count leaves the vector empty.
        if (numBodies > 0) g.bodies.assign(bodies, bodies + numBodies);
        if (numManifolds > 0) g.manifolds.assign(manifolds, manifolds + numManifolds);
        if (numConstraints > 0) g.constraints.assign(constraints, constraints + numConstraints);
    }
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                           constraints, numConstraints, info, debugDrawer,
                                                           dispatcher);
}

} // namespace platform::detail
