// What a scene draws: mesh renderers, collider stand-ins for undressed objects,
// tyres on wheel colliders, the camera with the highest depth, moving bodies at
// their render pose, and terrain drawn on the very ground the physics uses.
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/scene_collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace platform;

namespace {

class SceneCollectorTest : public ::testing::Test {
protected:
    // Takes the comma-separated objects without the enclosing array, so each test writes just its
    // own objects. The engine takes over the scene, and the returned reference is to the one now
    // active.
    Scene& load(const std::string& objectsJson) {
        auto scene = SceneLoader::loadText("{\"objects\": [" + objectsJson + "]}", "collector_test", "collector", -1,
                                           engine.scenes().contentDir());
        return engine.scenes().setActiveScene(std::move(scene));
    }
    // An object that draws nothing gets no entry, so comparing the whole map with the expected one
    // also catches items that should not be there.
    std::map<std::string, int> itemsPerObject(const FrameScene& f) {
        std::map<std::string, int> count;
        for (const DrawItem& item : f.items) ++count[item.objectName];
        return count;
    }
    Engine engine;
};

} // namespace

TEST_F(SceneCollectorTest, UndressedCollidersGetStandInsAndDressedOnesDoNot) {
    Scene& scene = load(R"(
        {"name": "Block", "components": [{"type": "BoxCollider", "size": [1, 2, 3]}]},
        {"name": "Dressed", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "sphere"}]},
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Hull", "components": [{"type": "CapsuleCollider"}],
         "children": [{"name": "Paint", "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "SphereCollider"}]},
        {"name": "Off", "components": [{"type": "MeshRenderer", "enabled": false}, {"type": "SphereCollider"}]},
        {"name": "Track", "components": [{"type": "BoxCollider", "size": [2, 1, 4], "center": [0, -0.5, 0]},
                                         {"type": "MeshRenderer", "mesh": "collider", "color": [0.2, 0.2, 0.2]}]})");
    const FrameScene f = SceneCollector::collect(scene);
    const std::map<std::string, int> expected{{"Block", 1}, {"Dressed", 1}, {"Paint", 1}, {"Track", 1}};
    EXPECT_EQ(itemsPerObject(f), expected);
    for (const DrawItem& item : f.items) {
        if (item.objectName == "Block") {
            Vector3 lo, hi;
            // The mesh is built in the item's own space with the collider's size already in it.
            // The corners are halves of whole numbers, exact in float, so the sizes can be
            // compared with ==.
            item.build().bounds(lo, hi);
            EXPECT_EQ(hi - lo, Vector3(1, 2, 3));
        }
        if (item.objectName == "Track") { // the collider's shape in the renderer's material
            Vector3 lo, hi;
            item.build().bounds(lo, hi);
            EXPECT_EQ(hi - lo, Vector3(2, 1, 4));
            // Column 3 of a glm matrix is the translation. The collider's centre offset arrives
            // here, as the object itself stands at the origin.
            EXPECT_EQ(Vector3(item.model[3]), Vector3(0, -0.5f, 0));
            EXPECT_EQ(item.material.color, Vector3(0.2f));
        }
        if (item.objectName == "Dressed") {
            // rfind with start 0 matches at the front or not at all, so this asks whether the key
            // begins with "sphere".
            EXPECT_EQ(item.meshKey.rfind("sphere", 0), 0u);
        }
    }
}

// The bare wheel yields two items under its own name. The dressed one yields none, just its
// child's mesh, so it is missing from the expected map.
TEST_F(SceneCollectorTest, WheelCollidersShowAsTyresUnlessTheirFirstChildIsDressed) {
    installPhysics(engine);
    Scene& scene = load(R"(
        {"name": "Bike", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "isKinematic": true}],
         "children": [
           {"name": "bare_wheel", "position": [0, 0, 0.7], "components": [{"type": "WheelCollider", "radius": 0.3}]},
           {"name": "dressed_wheel", "position": [0, 0, -0.7], "components": [{"type": "WheelCollider", "radius": 0.3}],
            "children": [{"name": "tyre_mesh", "components": [{"type": "MeshRenderer", "mesh": "torus"}]}]}]})");
    engine.runFrame(0.02f);
    const FrameScene f = SceneCollector::collect(scene);
    const std::map<std::string, int> expected{{"bare_wheel", 2}, {"tyre_mesh", 1}};
    EXPECT_EQ(itemsPerObject(f), expected);
    // The physics pose of the wheel is the reference, and both of its items must be centred on it.
    const auto* wheel = scene.Find("bare_wheel")->GetComponent<WheelCollider>();
    Vector3 pose;
    Quaternion spin;
    wheel->GetWorldPose(pose, spin);
    for (const DrawItem& item : f.items) {
        if (item.objectName != "bare_wheel") continue;
        EXPECT_NEAR(glm::distance(Vector3(item.model[3]), pose), 0.0f, 1e-4f);
        Vector3 lo, hi;
        item.build().bounds(lo, hi);
        // Radius 0.3 allows 0.6 across, and the rest is rounding slack. It is an upper bound
        // because both items pass through here and need not be equally large.
        EXPECT_LE(hi.y - lo.y, 0.6f + 1e-4f) << "a wheel is no bigger than its radius says";
        EXPECT_LT(hi.x - lo.x, hi.y - lo.y) << "the tyre turns about the axle (x), so it is thin along x";
    }
}

// The disabled camera (depth 5) and the inactive one (depth 9) both outrank High at 2, so picking
// by depth alone would fail here.
TEST_F(SceneCollectorTest, TheEnabledCameraWithTheHighestDepthIsTheView) {
    Scene& scene = load(R"(
        {"name": "Low", "position": [1, 0, 0], "components": [{"type": "Camera", "depth": 0}]},
        {"name": "High", "position": [2, 0, 0], "components": [{"type": "Camera", "depth": 2, "fieldOfView": 45}]},
        {"name": "Disabled", "position": [3, 0, 0], "components": [{"type": "Camera", "depth": 5, "enabled": false}]},
        {"name": "Inactive", "active": false, "position": [4, 0, 0], "components": [{"type": "Camera", "depth": 9}]})");
    FrameScene f = SceneCollector::collect(scene);
    ASSERT_TRUE(f.view.valid);
    EXPECT_EQ(f.view.position, Vector3(2, 0, 0));
    EXPECT_EQ(f.view.fieldOfView, 45.0f);
    // With High gone the view falls back to Low at depth 0. The scene is collected again after
    // each change, since the earlier result is a snapshot.
    scene.Find("High")->SetActive(false);
    f = SceneCollector::collect(scene);
    EXPECT_EQ(f.view.position, Vector3(1, 0, 0));
    // No usable camera is left, and the collector reports that through view.valid, which has to be
    // checked before the rest of the view is used.
    scene.Find("Low")->GetComponent<Camera>()->setEnabled(false);
    EXPECT_FALSE(SceneCollector::collect(scene).view.valid);
}

TEST_F(SceneCollectorTest, AnInterpolatedBodyAndItsChildrenAreDrawnWhereTheFrameShowsThem) {
    installPhysics(engine);
    Scene& scene = load(R"(
        {"name": "Crate", "position": [0, 10, 0],
         "components": [{"type": "Rigidbody", "interpolation": "interpolate"}, {"type": "BoxCollider"}],
         "children": [{"name": "Sticker", "position": [0, 1, 0], "components": [{"type": "MeshRenderer"}]}]})");
    // 0.03 s frames with 0.02 s steps leave the frame part-way between two steps.
    for (int i = 0; i < 21; ++i) engine.runFrame(0.03f);
    // 21 frames of 0.03 s make 0.63 s, or 31.5 steps of 0.02 s, which leaves about half a step
    // over. Without a remainder the shown pose and the last step's pose could agree, and the test
    // would prove nothing.
    ASSERT_GT(engine.time().fixedStepFraction, 0.05f);
    const Rigidbody* body = scene.Find("Crate")->GetComponent<Rigidbody>();
    // The pose is read after the last frame and before collecting, with no frame run in between,
    // so both describe the same moment.
    const Vector3 drawn = body->transform().position();
    const Quaternion turned = body->transform().rotation();
    const FrameScene f = SceneCollector::collect(scene);
    ASSERT_EQ(f.items.size(), 1u); // the dressed child hides the crate's stand-in
    EXPECT_EQ(f.items[0].objectName, "Sticker");
    // The sticker sits 1 m up in the crate's own frame, so its offset is turned by the crate's
    // rotation before being added.
    EXPECT_NEAR(glm::distance(Vector3(f.items[0].model[3]), drawn + turned * Vector3(0, 1, 0)), 0.0f, 1e-4f);
}

// In the first cell the heights 0 and 1 face each other across one diagonal, 0.5 and 0.3 across
// the other. The middle of the triangle 0, 0.5, 1 is at 0.5, but split the other way the same spot
// is at 0.433. Times size.y = 3 that is 1.5 m against 1.3 m, far beyond the tolerance.
TEST_F(SceneCollectorTest, TerrainIsDrawnOnTheGroundTheWheelsFind) {
    // Uneven heights, so a wrong cell diagonal or height scale shows.
    Scene& scene = load(R"(
        {"name": "Hills", "position": [10, -1, 20],
         "components": [{"type": "TerrainCollider", "size": [8, 3, 6], "resolution": 4,
                         "heights": [0, 0.5, 0.1, 0.9, 0.3, 1, 0, 0.2, 0.7, 0.1, 0.8, 0.4, 0, 0.6, 0.3, 1]}]})");
    const auto* terrain = scene.Find("Hills")->GetComponent<TerrainCollider>();
    const FrameScene f = SceneCollector::collect(scene);
    ASSERT_EQ(f.items.size(), 1u);
    const MeshData m = f.items[0].build();
    const Matrix4& model = f.items[0].model;
    // A 4 by 4 grid with one vertex per height sample, shared between the triangles around it.
    ASSERT_EQ(m.vertices.size(), 16u);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        // The drawn surface at each triangle's middle is the physics height there.
        const Vector3 a = Vector3(model * Vector4(m.vertices[m.indices[i]].position, 1.0f));
        const Vector3 b = Vector3(model * Vector4(m.vertices[m.indices[i + 1]].position, 1.0f));
        const Vector3 c = Vector3(model * Vector4(m.vertices[m.indices[i + 2]].position, 1.0f));
        const Vector3 middle = (a + b + c) / 3.0f;
        // sampleHeight works in the terrain's own space, so the object's x 10 and z 20 are taken
        // off the world point, and its y of -1 is added to the result.
        const float ground = terrain->sampleHeight(middle.x - 10.0f, middle.z - 20.0f) - 1.0f;
        EXPECT_NEAR(middle.y, ground, 1e-4f) << "triangle " << i / 3;
    }
    Vector3 lo, hi;
    m.bounds(lo, hi);
    // These bounds are in mesh space, before the model matrix, so the object's y of -1 does not
    // show: the highest sample, 1, gives 3 here and 2 in the world.
    EXPECT_NEAR(hi.y, 3.0f, 1e-4f) << "a height of 1 is size.y metres";
}
