// CapsuleTerrainAlgorithm: contacts of a capsule with a height field. For each of the
// field's triangles under the capsule's bounds (grown by the manifold's breaking
// threshold), the closest points of the capsule's core segment and the triangle give one
// contact point, as Bullet's convex-against-concave algorithm gives one per triangle, found
// directly instead of by Bullet's general convex test (GJK over a triangle shape). The
// manifold is the algorithm's own, made when the pair is, as Bullet's is. A ragdoll's limbs
// are capsules, and when one lies on the ground this test ran on every triangle under it
// every sub-step. Internal to platform/physics.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace platform::detail {

class CapsuleTerrainAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                            const btCollisionObjectWrapper* body1Wrap, bool isSwapped);
    ~CapsuleTerrainAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f; // the world's own sweep handles fast bodies
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Makes the dispatcher use it for a capsule against a height field, either way round.
    static void install(btCollisionDispatcher& dispatcher);

private:
    bool swapped_;
    btPersistentManifold* manifold_ = nullptr;
};

} // namespace platform::detail
