// What the ground under a tyre is made of: the smallest area holding the contact point
// (turned with its object, only while active), else the surface named on the collider's
// object or a parent of it, else the tyre's own default.
#include "feedback/groundSurface.h"
#include "platform/core/core.h"
#include "platform/physics/box_collider.h"

#include <gtest/gtest.h>

using namespace platform;

// Builds one scene of overlapping areas and asks groundSurface::at what lies at chosen points. No
// frame is run, so each answer rests on the scene as set up, including one area destroyed and one
// switched off before the first lookup. The table is looked up twice, then one more area is
// switched off and its point asked again.
TEST(GroundSurfaceTest, TheSmallestAreaUnderTheContactElseTheColliderSurfaceElseTheDefault) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("ground");
    GameObject& field = scene.CreateObject("Field");
    field.AddComponent<groundSurface>().surface = GroundKind::Grass;
    GameObject& patch = scene.CreateObject("Patch", &field.transform());
    // Patch has no surface of its own, so a Grass answer through this collider has to come from
    // its parent, Field.
    const Collider* ground = &patch.AddComponent<BoxCollider>();
    const Collider* bare = &scene.CreateObject("Bare").AddComponent<BoxCollider>();

    const auto area = [&](const char* name, GroundKind kind, Vector3 at, Vector2 size, float yaw = 0.0f) -> GameObject& {
        GameObject& o = scene.CreateObject(name);
        o.transform().setPositionAndRotation(at, Rotation::Euler({0.0f, yaw, 0.0f}));
        // As a scene file gives it: the size is there when the area wakes.
        groundSurface g;
        g.surface = kind;
        g.size = size;
        o.AddComponent<groundSurface>(g);
        return o;
    };
    area("Road", GroundKind::Asphalt, Vector3(0.0f), Vector2(6.0f, 100.0f));
    area("Track", GroundKind::Dirt, Vector3(0.0f, 0.0f, 20.0f), Vector2(4.0f, 10.0f));
    // Yaw 90 lays the 20 m length along x: the area covers x 30 to 50 and z -1 to 1. Unturned it
    // would hold (40.5, 0, 9) and miss (49, 0, 0.5).
    GameObject& turned = area("Turned", GroundKind::Dirt, Vector3(40.0f, 0.0f, 0.0f), Vector2(2.0f, 20.0f), 90.0f);
    GameObject& gone = area("Gone", GroundKind::Dirt, Vector3(0.0f, 0.0f, -30.0f), Vector2(2.0f, 2.0f));
    GameObject& off = area("Off", GroundKind::Dirt, Vector3(0.0f, 0.0f, -40.0f), Vector2(2.0f, 2.0f));
    off.SetActive(false);
    // At (0, 0, -30) this 2 x 2 area would beat the 6 x 100 road, so Asphalt there shows it no
    // longer counts.
    scene.DestroyImmediate(gone);

    struct Case {
        const char* where;
        const Collider* collider;
        Vector3 point;
        GroundKind expected;
    };
    const Case cases[] = {
        {"on the road", ground, {2.9f, 0.0f, 0.0f}, GroundKind::Asphalt},
        {"the track inside the road: the smaller area", ground, {1.0f, 0.0f, 22.0f}, GroundKind::Dirt},
        {"areas hold at any height", ground, {1.0f, 5.0f, 22.0f}, GroundKind::Dirt},
        {"off the road: the surface of a parent of the collider", ground, {3.1f, 0.0f, 0.0f}, GroundKind::Grass},
        {"along the turned area", ground, {49.0f, 0.0f, 0.5f}, GroundKind::Dirt},
        {"across the turned area is outside it", ground, {40.5f, 0.0f, 9.0f}, GroundKind::Grass},
        {"where an area was destroyed", ground, {10.0f, 0.0f, -30.0f}, GroundKind::Grass},
        {"on the road where an area was destroyed", ground, {0.0f, 0.0f, -30.0f}, GroundKind::Asphalt},
        {"an inactive area counts for nothing", ground, {10.0f, 0.0f, -40.0f}, GroundKind::Grass},
        {"no surface anywhere: the default", bare, {100.0f, 0.0f, 100.0f}, GroundKind::Asphalt},
        {"nothing touched", nullptr, {0.0f, 0.0f, 0.0f}, GroundKind::Grass},
    };
    // The second round shows that a lookup leaves nothing behind that changes later answers.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            // The null case asks at the origin, which is on the Asphalt road, so only the fallback
            // can give Grass.
            const GroundKind fallback = c.collider ? GroundKind::Asphalt : GroundKind::Grass;
            EXPECT_EQ(groundSurface::at(c.collider, c.point, fallback), c.expected) << c.where;
        }
    }
    // Switched off after lookups have already found it, unlike Off.
    turned.SetActive(false);
    EXPECT_EQ(groundSurface::at(ground, {49.0f, 0.0f, 0.5f}, GroundKind::Asphalt), GroundKind::Grass);
}
