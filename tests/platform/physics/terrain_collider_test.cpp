// Terrain: the height field the physics uses is the one sampleHeight reports,
// placed with its min corner at the object.
#include "physics_fixture.h"

#include "platform/physics/terrain_collider.h"

using namespace platform;
using namespace physics_test;

TEST_F(PhysicsTest, TerrainRaysLandOnSampleHeight) {
    GameObject& o = object("Terrain", Vector3(-20.0f, -3.0f, 10.0f));
    auto& t = o.AddComponent<TerrainCollider>();
    t.size = Vector3(40.0f, 6.0f, 30.0f);
    t.resolution = 5;
    // A bumpy field, not symmetric, so a mirrored or transposed layout shows.
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) t.heights.push_back(float((x * 7 + z * 3) % 5) / 4.0f);
    int checked = 0;
    for (float lx = 0.5f; lx < 40.0f; lx += 3.7f) {
        for (float lz = 0.3f; lz < 30.0f; lz += 2.9f) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Vector3(-20.0f + lx, 20.0f, 10.0f + lz), Vector3(0, -1, 0), 100.0f, hit));
            EXPECT_NEAR(hit.point.y, -3.0f + t.sampleHeight(lx, lz), 1e-3f) << lx << ", " << lz;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
    EXPECT_FLOAT_EQ(t.sampleHeight(40.0f, 0.0f), t.heightAt(4, 0) * 6.0f) << "corner sample";
    EXPECT_FLOAT_EQ(t.sampleHeight(-5.0f, 0.0f), t.heightAt(0, 0) * 6.0f) << "outside: the edge carries on";
}

TEST_F(PhysicsTest, BikeRestsOnATerrain) {
    GameObject& o = object("Terrain", Vector3(-50.0f, 0.0f, -50.0f));
    auto& t = o.AddComponent<TerrainCollider>();
    t.size = Vector3(100.0f, 1.0f, 100.0f);
    t.resolution = 2;
    t.heights = {0, 0, 0, 0};
    Bike b = bike(0.5f);
    seconds(3.0f);
    EXPECT_TRUE(b.front->isGrounded());
    EXPECT_NEAR(b.front->compression(), 0.15f, 0.002f);
}

// Level ground is laid out in tiles; a ray straight down a hair's breadth either side of the
// edge two tiles share (a bike ridden dead straight along it) still lands on one of them.
TEST_F(PhysicsTest, TerrainTilesSideBySideLeaveNoGapOnTheirSharedEdge) {
    for (const Vector3 corner : {Vector3(-100.0f, 0.0f, 300.0f), Vector3(0.0f, 0.0f, 300.0f),
                                 Vector3(-100.0f, 0.0f, 400.0f), Vector3(0.0f, 0.0f, 400.0f)}) {
        auto& t = object("Tile", corner).AddComponent<TerrainCollider>();
        t.size = Vector3(100.0f, 1.0f, 100.0f);
        t.resolution = 2;
        t.heights = {0, 0, 0, 0};
    }
    steps(1);
    for (const float d : {-1e-4f, -1e-5f, -3e-6f, -1e-6f, -1e-7f, 0.0f, 1e-7f, 1e-6f, 1e-5f}) {
        struct Probe {
            const char* where;
            Vector3 from;
        };
        for (const Probe& p : {Probe{"x seam", Vector3(d, 1.0f, 375.0f)}, Probe{"z seam", Vector3(30.0f, 1.0f, 400.0f + d)},
                               Probe{"corner", Vector3(d, 1.0f, 400.0f + d)}}) {
            RaycastHit hit;
            const bool found = Physics::Raycast(p.from, Vector3(0, -1, 0), 5.0f, hit);
            EXPECT_TRUE(found) << p.where << " at " << d;
            if (found) {
                EXPECT_NEAR(hit.point.y, 0.0f, 1e-6f) << p.where << " at " << d;
            }
        }
    }
}

// Nothing the game can throw at the ground goes through it: a body falling far faster than
// its own size per sub-step still lands, on a height field and on a box.
TEST_F(PhysicsTest, FastFallingBodiesLandInsteadOfPassingThroughTheGround) {
    GameObject& o = object("Terrain", Vector3(-50.0f, 0.0f, -50.0f));
    auto& t = o.AddComponent<TerrainCollider>();
    t.size = Vector3(100.0f, 1.0f, 100.0f);
    t.resolution = 5;
    t.heights.assign(25, 0.0f);
    GameObject& slab = object("Slab", Vector3(200.0f, -1.0f, 0.0f));
    slab.AddComponent<BoxCollider>().size = Vector3(20.0f, 2.0f, 20.0f);

    std::vector<std::pair<Rigidbody*, float>> bodies;
    for (float x : {0.0f, 200.0f}) {
        for (float speed : {5.0f, 50.0f, 100.0f, 200.0f, 400.0f}) {
            GameObject& b = object("Faller", Vector3(x + speed / 50.0f, 30.0f, 0.0f));
            b.AddComponent<BoxCollider>().size = Vector3(0.3f, 0.3f, 0.3f);
            auto& rb = b.AddComponent<Rigidbody>();
            rb.mass = 100.0f;
            bodies.emplace_back(&rb, speed);
        }
    }
    steps(1);
    for (auto& [rb, speed] : bodies) rb->setVelocity(Vector3(0.0f, -speed, 0.0f));
    seconds(1.0f);
    for (auto& [rb, speed] : bodies) {
        EXPECT_GT(rb->transform().position().y, -0.2f) << speed << " m/s at x " << rb->transform().position().x;
    }
}
