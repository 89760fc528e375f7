// Ray casts: layer masks, unlimited reach, what a hit reports, and precision on
// large ground shapes far from their centre.
#include "physics_fixture.h"

#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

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

namespace {

// Everything a hit reports, bit for bit.
struct Answer {
    bool hit = false;
    RaycastHit at;
    bool operator==(const Answer& o) const {
        return hit == o.hit && at.collider == o.at.collider && at.rigidbody == o.at.rigidbody &&
               std::memcmp(&at.point, &o.at.point, sizeof at.point) == 0 &&
               std::memcmp(&at.normal, &o.at.normal, sizeof at.normal) == 0 &&
               std::memcmp(&at.distance, &o.at.distance, sizeof at.distance) == 0;
    }
};

} // namespace

// Short rays by a wheeled body between steps (its visible wheels') walk the objects its step
// found near it, not the whole broadphase: the body itself, merged primitives, the ground, a
// trigger, a body asleep. They answer as the whole walk does, bit for bit, and something
// awake coming near sends them back to it.
TEST_F(RaycastTest, RaysNearAWheeledBodyAnswerAsTheWholeWalk) {
    ground();
    Bike b = bike();
    object("Block", Vector3(0.9f, 0.2f, 0.1f)).AddComponent<BoxCollider>().size = Vector3(0.4f);
    object("Ball", Vector3(-0.8f, 0.25f, 0.3f)).AddComponent<SphereCollider>().radius = 0.25f;
    GameObject& zone = object("Zone", Vector3(0.0f, 0.6f, 1.3f));
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vector3(1.0f, 0.4f, 0.3f);
    GameObject& crate = object("Crate", Vector3(-0.9f, 0.2f, -1.0f));
    crate.AddComponent<BoxCollider>().size = Vector3(0.4f);
    auto& crateBody = crate.AddComponent<Rigidbody>();
    crateBody.mass = 5.0f;
    for (int i = 0; i < 300 && !crateBody.IsSleeping(); ++i) steps(1);
    ASSERT_TRUE(crateBody.IsSleeping());

    auto& world = scene->extension<detail::PhysicsWorld>();
    struct Ray {
        Vector3 from, dir;
        float length;
    };
    std::vector<Ray> rays;
    const Vector3 centre = b.root->transform().position();
    const Vector3 dirs[] = {{0, -1, 0}, {0.3f, -1, 0.2f}, {1, 0, 0}, {-1, -0.2f, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}};
    for (float x = -1.2f; x <= 1.21f; x += 0.3f)
        for (float z = -1.5f; z <= 1.51f; z += 0.3f)
            for (float y : {0.15f, 0.5f, 0.9f})
                for (const Vector3& d : dirs) rays.push_back({centre + Vector3(x, y - centre.y, z), d, 0.8f});
    const auto cast = [&](bool nearList) {
        std::vector<Answer> out;
        int hits = 0;
        for (const Ray& r : rays) {
            Answer a;
            a.hit = Physics::Raycast(r.from, r.dir, r.length, a.at);
            hits += a.hit;
            const btVector3 from = detail::toBt(r.from), to = detail::toBt(r.from + glm::normalize(r.dir) * r.length);
            btVector3 lo = from, hi = from;
            lo.setMin(to);
            hi.setMax(to);
            EXPECT_EQ(world.nearRayBody(lo, hi) != nullptr, nearList);
            out.push_back(a);
        }
        EXPECT_GT(hits, int(rays.size()) / 4);
        return out;
    };
    // The rays through the near list, then the same rays through the whole walk: a collider
    // far away changes the world's objects, which puts the list out of use until the next step.
    int farAway = 0;
    const auto compare = [&] {
        const std::vector<Answer> nearAnswers = cast(true);
        object("Far", Vector3(5000.0f, 0.0f, 5000.0f + 10.0f * float(farAway++))).AddComponent<BoxCollider>();
        const std::vector<Answer> wholeWalk = cast(false);
        for (std::size_t i = 0; i < rays.size(); ++i) EXPECT_TRUE(nearAnswers[i] == wholeWalk[i]) << "ray " << i;
        return nearAnswers;
    };
    steps(1); // the step's list, made while the crate was asleep
    const std::vector<Answer> answers = compare();
    const auto hitsOf = [&](const Collider* c) {
        return std::count_if(answers.begin(), answers.end(), [c](const Answer& a) { return a.hit && a.at.collider == c; });
    };
    const Collider* mustHit[] = {b.root->GetComponent<BoxCollider>(), &trigger, crate.GetComponent<BoxCollider>(),
                                 scene->Find("Block")->GetComponent<BoxCollider>()};
    for (const Collider* c : mustHit) EXPECT_GT(hitsOf(c), 0) << c->gameObject().name() << " never hit";

    // The body asleep woken, or another flying in, sends the rays back to the whole walk.
    steps(1);
    compare();
    crateBody.AddForce(Vector3(0.0f, 1.0f, 0.0f)); // wakes it
    cast(false);
    for (int i = 0; i < 300 && !crateBody.IsSleeping(); ++i) steps(1);
    ASSERT_TRUE(crateBody.IsSleeping());
    steps(1);
    compare();
    GameObject& ball = object("Thrown", centre + Vector3(3.0f, 0.2f, 0.0f));
    ball.AddComponent<SphereCollider>().radius = 0.2f;
    auto& thrown = ball.AddComponent<Rigidbody>();
    thrown.setVelocity(Vector3(-5.0f, 0.0f, 0.0f));
    steps(1);
    cast(false);
}

// Rays cast again the same by a body at rest answer as before, and follow what they meet
// when it is moved or taken out of their layers; one that crosses the body itself is cast afresh.
TEST_F(RaycastTest, RaysCastAgainNearAWheeledBodyFollowTheirChanges) {
    ground();
    Bike b = bike();
    GameObject& block = object("Block", Vector3(0.9f, 0.2f, 0.1f));
    block.AddComponent<BoxCollider>().size = Vector3(0.4f);
    GameObject& zone = object("Zone", Vector3(0.0f, 0.6f, 1.3f));
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vector3(1.0f, 0.4f, 0.3f);
    steps(2);
    auto& world = scene->extension<detail::PhysicsWorld>();
    const Vector3 c = b.root->transform().position();
    const Vector3 onBlock = Vector3(0.9f, 1.0f, 0.1f), onZone = Vector3(0.0f, 1.0f, 1.3f);
    const Vector3 throughBike = Vector3(c.x, c.y + 1.5f, c.z);
    const auto hitAt = [&world](Vector3 from) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(from, Vector3(0.0f, -1.0f, 0.0f), 2.5f, hit));
        btVector3 lo = detail::toBt(from + Vector3(0.0f, -2.5f, 0.0f)), hi = detail::toBt(from);
        EXPECT_NE(world.nearRayBody(lo, hi), nullptr) << "the whole walk";
        return hit;
    };
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(hitAt(onBlock).collider, block.GetComponent<BoxCollider>());
        EXPECT_NEAR(hitAt(onBlock).distance, 0.6f, 1e-4f);
        EXPECT_EQ(hitAt(onZone).collider, &trigger);
        EXPECT_EQ(hitAt(throughBike).collider, b.root->GetComponent<BoxCollider>());
    }
    block.setLayer(IgnoreRaycastLayer);
    EXPECT_NEAR(hitAt(onBlock).distance, 1.0f, 1e-4f) << "the ground under the block";
    block.setLayer(0);
    EXPECT_NEAR(hitAt(onBlock).distance, 0.6f, 1e-4f);
    block.transform().setPosition(Vector3(0.9f, 0.1f, 0.1f));
    steps(1);
    EXPECT_NEAR(hitAt(onBlock).distance, 0.7f, 1e-4f) << "the block moved down";
    // The body rolled under a ray answered before: the ray meets it now.
    const Vector3 ahead = c + Vector3(0.0f, 1.5f, 2.0f);
    const float before = hitAt(ahead).distance;
    b.body->setVelocity(Vector3(0.0f, 0.0f, 2.0f));
    float after = before;
    for (int i = 0; i < 60 && after == before; ++i) {
        steps(1);
        after = hitAt(ahead).distance;
    }
    EXPECT_LT(after, before - 0.1f) << "the body's own box under the ray";
}
