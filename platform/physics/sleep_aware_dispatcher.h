// SleepAwareDispatcher: Bullet's collision dispatcher, except that the pairs of two
// objects both asleep are passed over in its walk of the broadphase's pairs instead of
// one call at a time into the near callback, which would refuse them there
// (btCollisionDispatcher::needsCollision). A resting ragdoll keeps dozens of such
// pairs, with the ground and between its own limbs. The other pairs go to the near
// callback as before, in the same order. It also counts the manifolds made and released
// (their list changes with nothing else), for the world's island plan.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>

namespace platform::detail {

class SleepAwareDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override;
    void releaseManifold(btPersistentManifold* manifold) override;

    // Goes up whenever the list of manifolds changes.
    std::uint64_t manifoldChanges() const { return manifoldChanges_; }

private:
    std::uint64_t manifoldChanges_ = 0;
};

} // namespace platform::detail
