// See sleep_aware_dispatcher.h.
#include "platform/physics/sleep_aware_dispatcher.h"

namespace platform::detail {

void SleepAwareDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                     btDispatcher*) {
    // Bullet's walk (btHashedOverlappingPairCache::processAllOverlappingPairs with its
    // dispatch callback): the pairs in array order, none removed on the way.
    btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
    btNearCallback near = getNearCallback();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!a->isActive() && !b->isActive()) continue;
        near(pair, *this, info);
    }
}

btPersistentManifold* SleepAwareDispatcher::getNewManifold(const btCollisionObject* a,
                                                           const btCollisionObject* b) {
    ++manifoldChanges_;
    return btCollisionDispatcher::getNewManifold(a, b);
}

void SleepAwareDispatcher::releaseManifold(btPersistentManifold* manifold) {
    ++manifoldChanges_;
    btCollisionDispatcher::releaseManifold(manifold);
}

} // namespace platform::detail
