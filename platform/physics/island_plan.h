// IslandPlan: what Bullet's island building decided in one sub-step, kept with everything
// it was decided from, so that a later sub-step with all of that unchanged reuses it
// instead of building the islands again. A ragdoll lying asleep beside the bike keeps the
// same islands step after step, yet Bullet walks every object and pair each sub-step to
// unite them, sorts the islands and the joints by island and tests each island for sleep,
// only to skip the sleeping ones.
//
// The decision: each listed object's island tag and solver companion, and the groups of
// bodies, contact manifolds and joints handed to the solver, in order. What it is made
// from: the listed objects in order, with their activation states and collision flags; the
// broadphase's pairs in order; the manifolds in order with their two objects; the joints
// in order and whether each is enabled; the solver's batch size and the island and pair
// settings. The world keeps a count of the changes to its lists of objects, pairs,
// manifolds and joints (the `structure` handed in here), so only the states, flags and
// settings are read each time. Scenery is static and asleep from the moment it is placed,
// so its part in the manifolds never changes. Bullet's building is a function of these
// alone, as long as it changes no activation state itself (an island falling asleep or
// waking up, or a kinematic body waking what it touches): a decision that did is not kept.
// The contact points and velocities are not part of it; the solver reads them afresh.
#pragma once

#include "platform/physics/recording_solver.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace platform::detail {

class IslandPlan {
public:
    // The world's joints, in its order.
    using Joints = btAlignedObjectArray<btTypedConstraint*>;

    // Whether the kept decision was made from what `world` holds now.
    bool fits(btDiscreteDynamicsWorld& world, const Joints& joints, std::uint64_t structure) const;
    // Writes the kept island tags and companions, as Bullet's building would have.
    void writeTags(btDiscreteDynamicsWorld& world);
    // Hands the kept groups to the solver, as Bullet's island callback would have.
    void solve(btDiscreteDynamicsWorld& world, RecordingSolver& solver, const btContactSolverInfo& info);

    // Recording a new decision around Bullet's own building: start before the islands are
    // built, tagsBuilt once they are, recordSolve just before the constraints are solved,
    // finish after.
    void start(btDiscreteDynamicsWorld& world, const Joints& joints, std::uint64_t structure);
    void tagsBuilt(const btDiscreteDynamicsWorld& world);
    void recordSolve(RecordingSolver& solver);
    void finish(btDiscreteDynamicsWorld& world, const Joints& joints, std::uint64_t structure,
                RecordingSolver& solver);
    void forget();

    // How many sub-steps have reused a decision (for tests).
    long long reuses() const { return reuses_; }

private:
    // Whether `world` holds the inputs kept in `inputs_`.
    bool sameInputs(btDiscreteDynamicsWorld& world, const Joints& joints, std::uint64_t structure) const;

    std::vector<std::uint64_t> inputs_; // the inputs of the kept decision, flattened into words
    bool keepable_ = false;
    bool valid_ = false;
    struct Tag {
        int island;
        int companion;
    };
    std::vector<Tag> tags_;
    std::vector<RecordingSolver::Group> groups_;
    long long reuses_ = 0;
};

} // namespace platform::detail
