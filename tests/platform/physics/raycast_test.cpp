// Ray casts: layer masks, unlimited reach, what a hit reports, and precision on
// large ground shapes far from their centre.
#include "physics_fixture.h"

#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"

#include <limits>

using namespace platform;
using namespace physics_test;

namespace {

// Casts rays through small hand-placed scenes and compares what they hit with figures worked out
// from the placement. The fixture gives every test its own engine and scene, so colliders of one
// test cannot stand in another's ray. The ray tests cast without running a step first, so a
// collider has to be findable as soon as it is added. The last test does run steps, because it
// counts the debug lines that stepping produces.
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

class RaycastTest : public PhysicsTest {
protected:
    // A 1 m box at height y on a layer.
    BoxCollider& boxAt(const char* name, float y, int layer) {
        GameObject& o = object(name, Vector3(0.0f, y, 0.0f));
        o.setLayer(layer);
        return o.AddComponent<BoxCollider>();
    }
};

} // namespace

// The boxes stand on one vertical line and the ray comes from above, so the answer is the highest
// box whose layer is in the mask. The default mask lets the ray through the box at y = 2 and it
// stops at layer 8.
TEST_F(RaycastTest, DefaultMaskSkipsIgnoreRaycastAndAMaskSelectsLayers) {
    boxAt("Ignored", 2.0f, IgnoreRaycastLayer);
    boxAt("Middle", 0.0f, 8);
    boxAt("Bottom", -2.0f, 0);
    const Vector3 from(0.0f, 10.0f, 0.0f), down(0.0f, -1.0f, 0.0f);
    struct Case {
        int mask;
        const char* expected;
    };
    const Case cases[] = {
        {DefaultRaycastLayers, "Middle"},
        {~0, "Ignored"},             // everything, Ignore Raycast included
        {1 << 0, "Bottom"},          // only the default layer
        {1 << IgnoreRaycastLayer, "Ignored"},
        {1 << 5, nullptr},           // a layer nothing is on
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(from, down, 100.0f, hit, c.mask);
        ASSERT_EQ(found, c.expected != nullptr) << "mask " << c.mask;
        if (found) {
            EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << "mask " << c.mask;
        }
    }
}

TEST_F(RaycastTest, ReportsPointNormalDistanceAndReachLimits) {
    boxAt("Box", 0.0f, 0);
    RaycastHit hit;
    // The direction is 2 long, yet the distance must come out in metres: 10 - 0.5 = 9.5, not the
    // 4.75 that counting direction lengths would give.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 10.0f, -0.1f), Vector3(0.0f, -2.0f, 0.0f), 20.0f, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - Vector3(0.2f, 0.5f, -0.1f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr) << "static collider";
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 9.4f, hit)) << "too short";
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), kUnlimited, hit)) << "away";
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f), kUnlimited, hit)) << "no direction";
}

TEST_F(RaycastTest, UnlimitedRayReachesFarColliders) {
    GameObject& far = object("Far", Vector3(0.0f, 0.0f, 5000.0f));
    far.AddComponent<SphereCollider>().radius = 2.0f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Vector3(0.0f, 0.0f, 1.0f), kUnlimited, hit));
    EXPECT_NEAR(hit.distance, 4998.0f, 0.01f);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Vector3(0.0f, 0.0f, 1.0f), hit));
}

TEST_F(RaycastTest, HitOnABodysChildColliderReportsTheBody) {
    GameObject& root = object("Body", Vector3(0.0f, 3.0f, 0.0f));
    auto& rb = root.AddComponent<Rigidbody>();
    rb.useGravity = false;
    GameObject& part = object("Part", Vector3(2.0f, 0.0f, 0.0f), &root.transform());
    auto& capsule = part.AddComponent<CapsuleCollider>();
    capsule.direction = 0;
    RaycastHit hit;
    // The part's local (2, 0, 0) under a body at y = 3 puts it at world (2, 3, 0), and the ray
    // meets it 0.5 m above that centre.
    ASSERT_TRUE(Physics::Raycast(Vector3(2.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 50.0f, hit));
    EXPECT_EQ(hit.collider, &capsule);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

TEST_F(RaycastTest, MeshColliderIsHitOnItsTriangles) {
    GameObject& o = object("Ramp", Vector3(10.0f, 0.0f, 0.0f));
    auto& mesh = o.AddComponent<MeshCollider>();
    // A 4 × 4 m square rising 1 m along +z.
    mesh.setMesh({{-2, 0, -2}, {2, 0, -2}, {2, 1, 2}, {-2, 1, 2}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    // At local z = 0 the slope is half way up, hence 0.5. The ray lands on the diagonal both
    // triangles share, so a gap along that edge would let it through.
    ASSERT_TRUE(Physics::Raycast(Vector3(10.0f, 5.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 10.0f, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_EQ(hit.collider, &mesh);
}

TEST_F(RaycastTest, LargeGroundBoxIsPreciseFarFromItsCentre) {
    ground(0.0f, Vector3(2000.0f, 2.0f, 2000.0f));
    for (float x : {0.0f, 150.0f, 400.0f, 900.0f}) {
        RaycastHit hit;
        // The reach ends 0.1 m below the surface, so a top face placed lower than that is missed
        // outright. The last ray lands at x = 900, z = 450, still inside the 1000 m half size.
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 0.6f, x * 0.5f), Vector3(0.0f, -1.0f, 0.0f), 0.7f, hit)) << x;
        EXPECT_NEAR(hit.distance, 0.6f, 1e-3f) << x;
    }
}

TEST_F(PhysicsTest, DebugViewListsTheLastStepOnlyWhileOn) {
    ground();
    bike();
    steps(1);
    EXPECT_TRUE(Physics::debugLines().empty()) << "off by default";
    Physics::setDebugDraw(true);
    steps(1);
    const size_t lines = Physics::debugLines().size();
    EXPECT_GE(lines, 2u * 4u) << "ray, suspension and tyre lines and a contact mark per wheel";
    steps(1);
    EXPECT_EQ(Physics::debugLines().size(), lines) << "the last step, not an ever-growing list";
    // No step runs between this call and the check, so switching off has to empty the list by
    // itself.
    Physics::setDebugDraw(false);
    EXPECT_TRUE(Physics::debugLines().empty());
}
