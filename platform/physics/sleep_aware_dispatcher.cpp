// See sleep_aware_dispatcher.h.
#include "platform/physics/sleep_aware_dispatcher.h"

namespace platform::detail {

// Keeps pointers, not copies, so each walk reads the world's current list and pair count through
// them; both must outlive that use. The all-ones pairsSeen_, which a count rising from zero does
// not reach in practice, forces the next walk to be a full one.
void SleepAwareDispatcher::watch(const btCollisionObjectArray* listed, const std::uint64_t* pairChanges) {
    listed_ = listed;
    pairChanges_ = pairChanges;
    pairsSeen_ = ~std::uint64_t(0);
}

void SleepAwareDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                     const btDispatcherInfo& info, btDispatcher*) {
    // Bullet's walk (btHashedOverlappingPairCache::processAllOverlappingPairs with its
    // dispatch callback): the pairs in array order, none removed on the way.
    btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
    btNearCallback near = getNearCallback();
    // Must be worked out before the resize below, which would hide a change in the number of
    // listed objects. With no list watched it stays false and every walk is full.
    bool same = listed_ && *pairChanges_ == pairsSeen_ && awakeSeen_.size() == size_t(listed_->size());
    if (listed_) {
        awakeSeen_.resize(size_t(listed_->size()));
        for (int i = 0; i < listed_->size(); ++i) {
            const bool awake = (*listed_)[i]->isActive();
            // No early exit on a difference: the remaining flags must still be refreshed for the
            // next walk to compare with.
            if (awakeSeen_[size_t(i)] != awake) same = false;
            awakeSeen_[size_t(i)] = awake;
        }
        pairsSeen_ = *pairChanges_;
    }
    // The kept indices still fit, since an unchanged count means no pair was added or removed.
    if (same) {
        // The near callback changes neither the pairs nor who is awake.
        for (int i : handedOn_)
            near(pairs[i], *this, info);
        return;
    }
    handedOn_.clear();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // One awake object is enough: for pairs asleep-asleep, awake-asleep and awake-awake,
        // handedOn_ becomes {1, 2}.
        if (!a->isActive() && !b->isActive()) continue;
        handedOn_.push_back(i);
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
