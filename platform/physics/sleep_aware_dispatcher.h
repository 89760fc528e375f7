// SleepAwareDispatcher: Bullet's collision dispatcher, except that the pairs of two
// objects both asleep are passed over in its walk of the broadphase's pairs instead of
// one call at a time into the near callback, which would refuse them there
// (btCollisionDispatcher::needsCollision). A resting ragdoll keeps dozens of such
// pairs, with the ground and between its own limbs. The other pairs go to the near
// callback as before, in the same order. While the pairs and which of the world's listed
// objects are awake are what they were at the last walk (scenery is always asleep), the
// pairs handed on are those of that walk, and the walk is not made again. It also counts
// the manifolds made and released (their list changes with nothing else), for the
// world's island plan.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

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

    // The world's listed objects and its count of changes to the broadphase's pairs.
    void watch(const btCollisionObjectArray* listed, const std::uint64_t* pairChanges);

private:
    std::uint64_t manifoldChanges_ = 0;
    const btCollisionObjectArray* listed_ = nullptr;
    const std::uint64_t* pairChanges_ = nullptr;
    // The last walk: the pairs' count of changes, each listed object awake or not, and the
    // pairs it handed on.
    std::uint64_t pairsSeen_ = ~std::uint64_t(0);
    std::vector<bool> awakeSeen_;
    std::vector<int> handedOn_;
};

} // namespace platform::detail
