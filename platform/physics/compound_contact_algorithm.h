// CompoundContactAlgorithm: Bullet's collision algorithm for a compound shape against
// another shape, doing the same work in the same order, except that it keeps a list of
// the children that have a collision algorithm (those whose bounds met the other shape
// last time) and walks only those each sub-step. Bullet walks every child of the
// compound twice per pair and sub-step to find them, and a merged static group has
// dozens of children of which a body touches one or two. Internal to platform/physics.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace platform::detail {

class CompoundContactAlgorithm : public btCompoundCollisionAlgorithm {
public:
    CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                             const btCollisionObjectWrapper* body1Wrap, bool isSwapped);

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Makes the dispatcher use it wherever Bullet would use its compound algorithm: a
    // compound against another shape, and two compounds of which one has no bounding tree
    // (Bullet's compound-against-compound algorithm falls back on the plain one there).
    // The dispatcher's configuration must have room for it (kMaxSize).
    static void install(btCollisionDispatcher& dispatcher);
    static constexpr int kMaxSize = 256; // bytes, for btDefaultCollisionConstructionInfo

private:
    struct Leaf;
    void listLiveChildren();
    void markLive(int index);

    btAlignedObjectArray<int> live_; // indices of the set m_childCollisionAlgorithms, ascending
    btNodeStack stack_;
    btManifoldArray manifolds_;
};

} // namespace platform::detail
