// See island_plan.h.
#include "platform/physics/island_plan.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace platform::detail {

namespace {

// Walks the inputs of the island building, handing each to `put` as a word, until `put`
// answers false; false then.
template <class Put>
bool walkInputs(btDiscreteDynamicsWorld& world, const btAlignedObjectArray<btTypedConstraint*>& joints,
                std::uint64_t structure, Put&& put) {
    // The structure count goes first, so after a change to the lists a comparison stops at this
    // word without reading a single object.
    if (!put(structure)) return false;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        // Flags fill the high 32 bits and the activation state the low 32: flags 1 with state 2
        // give 0x100000002. The unsigned casts keep a negative value from spilling into the other
        // half.
        if (!put(std::uint64_t(unsigned(o->getCollisionFlags())) << 32 | unsigned(o->getActivationState())))
            return false;
    }
    for (int i = 0; i < joints.size(); ++i)
        if (!put(joints[i]->isEnabled() ? 1 : 0)) return false;
    return put(std::uint64_t(unsigned(world.getSolverInfo().m_minimumSolverBatchSize))) &&
           put(world.getDispatchInfo().m_deterministicOverlappingPairs ? 1 : 0) &&
           put(world.getSimulationIslandManager()->getSplitIslands() ? 1 : 0);
}

// Whether a kinematic body is in a manifold: Bullet's building wakes what it touches, a
// change the kept decision would not make.
bool kinematicInTouch(btDispatcher& dispatcher) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0()->isKinematicObject() || m->getBody1()->isKinematicObject()) return true;
    }
    return false;
}

} // namespace

bool IslandPlan::sameInputs(btDiscreteDynamicsWorld& world, const Joints& joints,
                            std::uint64_t structure) const {
    const std::uint64_t* at = inputs_.data();
    const std::uint64_t* end = at + inputs_.size();
    // The end test comes before the read, so a longer walk fails instead of running past the kept
    // words. The last test catches a shorter one: with five words kept and four matching, `at`
    // stops one short of `end`.
    return walkInputs(world, joints, structure, [&](std::uint64_t w) { return at != end && *at++ == w; }) &&
           at == end;
}

bool IslandPlan::fits(btDiscreteDynamicsWorld& world, const Joints& joints, std::uint64_t structure) const {
    return valid_ && sameInputs(world, joints, structure);
}

// Tags are matched to objects by position alone, so call this only after fits has answered true
// for the same world; a longer object list would read past tags_.
void IslandPlan::writeTags(btDiscreteDynamicsWorld& world) {
    // What Bullet's building leaves on every listed object.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        objects[i]->setIslandTag(tags_[i].island);
        objects[i]->setCompanionId(tags_[i].companion);
        objects[i]->setHitFraction(1.0f);
    }
    ++reuses_;
}

void IslandPlan::solve(btDiscreteDynamicsWorld& world, RecordingSolver& solver,
                       const btContactSolverInfo& info) {
    btDispatcher* dispatcher = world.getDispatcher();
    solver.prepareSolve(world.getNumCollisionObjects(), dispatcher->getNumManifolds());
    // The groups keep pointers to bodies, manifolds and joints from the recorded sub-step, which
    // is why a decision that no longer fits must not be replayed.
    for (RecordingSolver::Group& g : groups_) {
        // Bullet's callback hands the solver null for an empty list.
        solver.solveGroup(g.bodies.empty() ? nullptr : g.bodies.data(), int(g.bodies.size()),
                          g.manifolds.empty() ? nullptr : g.manifolds.data(), int(g.manifolds.size()),
                          g.constraints.empty() ? nullptr : g.constraints.data(), int(g.constraints.size()),
                          info, world.getDebugDrawer(), dispatcher);
    }
    solver.allSolved(info, world.getDebugDrawer());
}

void IslandPlan::start(btDiscreteDynamicsWorld& world, const Joints& joints, std::uint64_t structure) {
    // Cleared first and set again only in finish, so a half-recorded decision never fits.
    valid_ = false;
    inputs_.clear();
    // Answering true each time carries the walk to its end, so every input is kept.
    walkInputs(world, joints, structure, [this](std::uint64_t w) {
        inputs_.push_back(w);
        return true;
    });
    keepable_ = !kinematicInTouch(*world.getDispatcher());
    groups_.clear();
}

void IslandPlan::tagsBuilt(const btDiscreteDynamicsWorld& world) {
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    tags_.resize(size_t(objects.size()));
    for (int i = 0; i < objects.size(); ++i)
        tags_[i] = {objects[i]->getIslandTag(), objects[i]->getCompanionId()};
}

void IslandPlan::recordSolve(RecordingSolver& solver) {
    // The solver now holds the address of groups_, so this plan must stay in place until finish
    // takes it back.
    solver.recordInto(&groups_);
}

// Reads the inputs a second time against those start kept: an object that went from state 1 to 2
// in between changes its word, and the decision is dropped.
void IslandPlan::finish(btDiscreteDynamicsWorld& world, const Joints& joints, std::uint64_t structure,
                        RecordingSolver& solver) {
    solver.recordInto(nullptr);
    // The building changed no activation state if the inputs still read the same.
    valid_ = keepable_ && sameInputs(world, joints, structure);
}

void IslandPlan::forget() {
    // The kept tags and groups stay in memory, but fits answers false until another recording
    // finishes.
    valid_ = false;
}

} // namespace platform::detail
