// The capsule-against-height-field contact test against Bullet's own general one (GJK over
// each triangle): for capsules lying, leaning, standing, hovering just above and sunk into a
// hilly field, either way round, the same contacts within round-off: as many points, the
// deepest as deep, along the same normal, at the same place.
#include "platform/physics/capsule_terrain_algorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using platform::detail::CapsuleTerrainAlgorithm;

namespace {

constexpr int kSamples = 33;
constexpr float kSpacing = 0.5f; // m

struct Field {
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    btCollisionObject object;
    float lo = 0.0f, hi = 0.0f;

    Field() {
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x)
                heights.push_back(0.6f * std::sin(float(x) * 0.35f) * std::cos(float(z) * 0.25f) + 0.03f * float(x % 2));
        lo = *std::min_element(heights.begin(), heights.end());
        hi = *std::max_element(heights.begin(), heights.end());
        shape = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), lo, hi, 1, false);
        shape->setLocalScaling(btVector3(kSpacing, 1.0f, kSpacing));
        object.setCollisionShape(shape.get());
        // Turned and moved, as a level's field is placed.
        object.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(3.0f, (lo + hi) * 0.5f, -2.0f)));
    }
    // The height of the surface under a world point, from the field's own ray test.
    float groundUnder(const btVector3& at) const {
        btCollisionWorld::ClosestRayResultCallback hit(at + btVector3(0, 50, 0), at - btVector3(0, 50, 0));
        btCollisionObjectWrapper wrap(nullptr, shape.get(), &object, object.getWorldTransform(), -1, -1);
        btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), hit.m_rayFromWorld),
                                                btTransform(btQuaternion::getIdentity(), hit.m_rayToWorld), &wrap, hit);
        EXPECT_TRUE(hit.hasHit());
        return hit.m_hitPointWorld.y();
    }
};

struct Contacts {
    int count = 0;
    btScalar deepest = 1e9f;
    btVector3 normal{0, 0, 0}, onField{0, 0, 0};
};

// One pass of whichever algorithm `dispatcher` picks for the pair, in the given order.
Contacts collide(btCollisionDispatcher& dispatcher, btCollisionObject& capsule, Field& field, bool fieldFirst) {
    btCollisionObjectWrapper capsuleWrap(nullptr, capsule.getCollisionShape(), &capsule, capsule.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper fieldWrap(nullptr, field.shape.get(), &field.object, field.object.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper* first = fieldFirst ? &fieldWrap : &capsuleWrap;
    const btCollisionObjectWrapper* second = fieldFirst ? &capsuleWrap : &fieldWrap;
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(first, second, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(first, second);
    btDispatcherInfo info;
    algorithm->processCollision(first, second, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    Contacts out;
    for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold& manifold = *manifolds[m];
        // The manifold holds the capsule first: normals point from the field to the capsule.
        EXPECT_EQ(manifold.getBody0(), &capsule);
        for (int k = 0; k < manifold.getNumContacts(); ++k) {
            const btManifoldPoint& p = manifold.getContactPoint(k);
            ++out.count;
            if (p.getDistance() < out.deepest) {
                out.deepest = p.getDistance();
                out.normal = p.m_normalWorldOnB;
                out.onField = p.getPositionWorldOnB();
            }
        }
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return out;
}

} // namespace

TEST(CapsuleTerrainAlgorithm, FindsTheContactsBulletsGeneralTestFinds) {
    Field field;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher bullets(&config), ours(&config);
    CapsuleTerrainAlgorithm::install(ours);
    btCapsuleShape shape(0.08f, 0.35f); // a ragdoll's limb
    btCollisionObject capsule;
    capsule.setCollisionShape(&shape);

    struct Pose {
        const char* what;
        float x, z;        // where over the field, world
        float tiltDegrees; // from standing (0) to lying (90), about a turned axis
        float height;      // of its lowest point over the ground, m (about: the ground is sampled)
    };
    const Pose poses[] = {
        {"lying, touching", 4.0f, 1.0f, 90.0f, 0.0f},   {"lying, sunk 1 cm", 6.5f, -3.0f, 90.0f, -0.01f},
        {"leaning", 2.0f, 3.0f, 35.0f, -0.01f},         {"standing", 7.0f, 2.0f, 0.0f, -0.01f},
        {"hovering 5 mm", 5.0f, -1.0f, 80.0f, 0.005f}, {"on a slope", 6.0f, 1.5f, 60.0f, -0.004f},
        {"sunk to its core", 3.5f, -4.0f, 10.0f, -0.1f},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.what);
        const btQuaternion tilt(btVector3(std::cos(1.0f), 0.0f, std::sin(1.0f)), pose.tiltDegrees * SIMD_PI / 180.0f);
        // Lowest point of the capsule relative to its centre, along y.
        const float halfHeight = shape.getHalfHeight(), radius = shape.getRadius();
        const btVector3 axis = quatRotate(tilt, btVector3(0, halfHeight, 0));
        float lift = -1e9f; // the centre's height over the ground that sets the lowest point there
        for (int i = 0; i <= 8; ++i) {
            const btVector3 on = btVector3(pose.x, 0.0f, pose.z) + axis * (float(i) / 4.0f - 1.0f);
            lift = std::max(lift, field.groundUnder(on) + radius - on.y());
        }
        capsule.setWorldTransform(btTransform(tilt, btVector3(pose.x, lift + pose.height, pose.z)));
        for (bool fieldFirst : {false, true}) {
            SCOPED_TRACE(fieldFirst ? "field first" : "capsule first");
            const Contacts theirs = collide(bullets, capsule, field, fieldFirst);
            const Contacts mine = collide(ours, capsule, field, fieldFirst);
            ASSERT_GT(theirs.count, 0);
            EXPECT_EQ(mine.count, theirs.count);
            EXPECT_NEAR(mine.deepest, theirs.deepest, 2e-4f);
            EXPECT_GT(mine.normal.dot(theirs.normal), 0.999f);
            EXPECT_LT(mine.onField.distance(theirs.onField), 2e-3f);
        }
    }

    // Clear of the ground by more than the breaking threshold: nothing, by either test.
    const btVector3 above(5.0f, 0.0f, 0.0f);
    capsule.setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI),
                                          btVector3(5.0f, field.groundUnder(above) + 0.2f, 0.0f)));
    EXPECT_EQ(collide(bullets, capsule, field, false).count, 0);
    EXPECT_EQ(collide(ours, capsule, field, false).count, 0);
}
