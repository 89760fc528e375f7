// Skinned meshes built from generator shapes: each part sits rigidly in its bone's frame
// (placed, turned and stretched as it says), keeps its faces outward when mirrored, and
// parts that differ in any point do not share a mesh. The shipped rider stays within a
// phone's triangle budget.
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/render/skinned_mesh_renderer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

using namespace platform;

namespace {

class SkinnedMeshTest : public ::testing::Test {
protected:
    // A rig "Root" with one bone "Arm" one metre up, and a renderer on the root with `parts`.
    Scene& rig(const std::string& parts, const std::string& armRotation = "[0, 0, 0]") {
        const std::string text = R"({"objects": [{"name": "Root", "components": [
            {"type": "SkinnedMeshRenderer", "parts": )" + parts + R"(}],
            "children": [{"name": "Arm", "position": [0, 1, 0], "rotation": )" + armRotation + "}]}]}";
        auto scene = SceneLoader::loadText(text, "skin_test", "skin", -1, engine.scenes().contentDir());
        return engine.scenes().setActiveScene(std::move(scene));
    }
    const SkinnedMeshRenderer& skin(Scene& scene) {
        return *scene.Find("Root")->GetComponent<SkinnedMeshRenderer>();
    }
    Engine engine;
};

void bounds(const SkinnedMeshData& m, Vector3& lo, Vector3& hi) { m.bounds(lo, hi); }

void expectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

} // namespace

TEST_F(SkinnedMeshTest, GeneratorShapesSitInTheirBonesFramePlacedTurnedAndStretched) {
    // Each shape reaches out to known extents in its own axes; the part puts it one metre
    // up (on the bone), moved by `center` and stretched by `scale`.
    struct Case {
        const char* part;
        Vector3 lo, hi;
    };
    const Case cases[] = {
        // A cone of radius 0.1 turned from y onto x, then moved 0.2 along z.
        {R"({"bone": "Arm", "shape": "lathe", "profile": [[0, 0], [0.1, 0], [0, 0.3]], "direction": 0,
             "center": [0, 0, 0.2], "segments": 4})",
         {0.0f, 0.9f, 0.1f}, {0.3f, 1.1f, 0.3f}},
        // A loft along z from -0.2 to 0.4, 0.1 wide each side, 0.05 high, twice as high by scale.
        {R"({"bone": "Arm", "shape": "loft", "sections": [[-0.2, 0, 0.1, 0.05], [0.4, 0, 0.1, 0.05]],
             "exponent": 2, "segments": 8, "scale": [1, 2, 1]})",
         {-0.1f, 0.9f, -0.2f}, {0.1f, 1.1f, 0.4f}},
        // A tube along its points, turned a quarter round y: the path along x comes to lie along -z.
        {R"({"bone": "Arm", "shape": "tube", "path": [[0, 0, 0], [0.5, 0, 0]], "radius": 0.05,
             "segments": 8, "rotation": [0, 90, 0]})",
         {-0.05f, 0.95f, -0.5f}, {0.05f, 1.05f, 0.0f}},
    };
    for (const Case& c : cases) {
        Scene& scene = rig(std::string("[") + c.part + "]");
        const SkinnedMeshData mesh = skin(scene).buildMesh();
        ASSERT_FALSE(mesh.empty()) << c.part;
        Vector3 lo, hi;
        bounds(mesh, lo, hi);
        expectNear(lo, c.lo, c.part);
        expectNear(hi, c.hi, c.part);
        for (const SkinnedVertex& v : mesh.vertices) {
            ASSERT_FLOAT_EQ(v.weights.x, 1.0f) << c.part; // rigid to its one bone
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.part;
        }
    }
}

TEST_F(SkinnedMeshTest, APartFollowsItsBoneRigidly) {
    // Built with the bone turned a quarter round z, so the part lies along -x; the bone
    // then turns back upright and the palette stands the part up with it.
    Scene& scene = rig(R"([{"bone": "Arm", "shape": "lathe", "profile": [[0, 0], [0.05, 0], [0, 0.4]], "segments": 8}])",
                       "[0, 0, 90]");
    const SkinnedMeshRenderer& renderer = skin(scene);
    const SkinnedMeshData mesh = renderer.buildMesh();
    Vector3 lo, hi;
    bounds(mesh, lo, hi);
    expectNear(lo, Vector3(-0.4f, 0.95f, -0.05f), "built along the turned bone");
    expectNear(hi, Vector3(0.0f, 1.05f, 0.05f), "built along the turned bone");
    scene.Find("Root")->transform().Find("Arm")->setLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    const std::vector<Matrix4> palette = renderer.palette();
    ASSERT_EQ(palette.size(), 1u);
    lo = Vector3(1e9f), hi = Vector3(-1e9f);
    for (const SkinnedVertex& v : mesh.vertices) {
        const Vector3 p(palette[static_cast<std::size_t>(v.bones.x)] * Vector4(v.position, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    expectNear(lo, Vector3(-0.05f, 1.0f, -0.05f), "stood up with the bone");
    expectNear(hi, Vector3(0.05f, 1.4f, 0.05f), "stood up with the bone");
}

TEST_F(SkinnedMeshTest, MirroredAndStretchedPartsKeepTheirFacesOutward) {
    // The winding of every triangle agrees with its normals as it does for the plain part.
    auto outwardShare = [](const SkinnedMeshData& m) {
        int agree = 0, total = 0;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const SkinnedVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                                &c = m.vertices[m.indices[i + 2]];
            const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-9f) continue; // the poles of a lathe
            ++total;
            if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) ++agree;
        }
        return total > 0 ? static_cast<float>(agree) / static_cast<float>(total) : -1.0f;
    };
    const std::string shape = R"("bone": "Arm", "shape": "loft", "exponent": 2.5, "segments": 12,
        "sections": [[-0.1, 0, 0.05, 0.04], [0.05, 0.01, 0.06, 0.05], [0.15, 0.02, 0.03, 0.03]])";
    const float plain = outwardShare(skin(rig("[{" + shape + "}]")).buildMesh());
    ASSERT_TRUE(plain > 0.99f || plain < 0.01f) << plain; // one consistent winding
    for (const char* scale : {"[-1, 1, 1]", "[1, 1, -1]", "[2, 0.5, 1]", "[-1, -1, -1]"}) {
        const float share = outwardShare(skin(rig("[{" + shape + ", \"scale\": " + scale + "}]")).buildMesh());
        EXPECT_NEAR(share, plain, 0.01f) << scale;
    }
}

TEST_F(SkinnedMeshTest, PartsThatDifferInAnyPointOrTurnDoNotShareAMesh) {
    const std::string base = R"("bone": "Arm", "shape": "lathe", "profile": [[0, 0], [0.05, 0], [0, 0.4]])";
    const std::string key = skin(rig("[{" + base + "}]")).meshKey();
    EXPECT_EQ(skin(rig("[{" + base + "}]")).meshKey(), key);
    for (const char* change : {R"("profile": [[0, 0], [0.05, 0], [0, 0.41]])", R"("rotation": [0, 0, 30])",
                               R"("scale": [1, 1.5, 1])", R"("segments": 9)", R"("direction": 2)"}) {
        const std::string part = R"({"bone": "Arm", "shape": "lathe", "profile": [[0, 0], [0.05, 0], [0, 0.4]], )" +
                                 std::string(change) + "}";
        // A later key in the part overrides the base's own.
        EXPECT_NE(skin(rig("[" + part + "]")).meshKey(), key) << change;
    }
}

TEST_F(SkinnedMeshTest, AnUnknownShapeFailsTheLoadWithThePartsPath) {
    try {
        rig(R"([{"bone": "Arm", "shape": "blob"}])");
        FAIL() << "a skin part of an unknown shape loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("shape"), std::string::npos) << e.what();
    }
}

// The rider is drawn beside the bike in every frame: all its skins together stay within
// a phone's budget (the thrown rider wears the same skin).
TEST_F(SkinnedMeshTest, TheShippedRiderIsWithinItsTriangleBudget) {
    std::ifstream in(engine.scenes().contentDir() / "templates" / "StreetDriverSkin3.json");
    ASSERT_TRUE(in) << "no ragdoll template";
    nlohmann::json file = nlohmann::json::parse(in);
    // Only the skins: the bodies and joints are not what is measured here.
    std::function<void(nlohmann::json&)> skinsOnly = [&](nlohmann::json& node) {
        if (node.contains("components")) {
            nlohmann::json kept = nlohmann::json::array();
            for (const auto& c : node["components"]) {
                if (c.value("type", "") == "SkinnedMeshRenderer") kept.push_back(c);
            }
            node["components"] = kept;
        }
        if (node.contains("children")) {
            for (auto& child : node["children"]) skinsOnly(child);
        }
    };
    skinsOnly(file["root"]);
    const std::string text = nlohmann::json{{"objects", nlohmann::json::array({file["root"]})}}.dump();
    Scene& scene = engine.scenes().setActiveScene(
        SceneLoader::loadText(text, "rider_test", "rider", -1, engine.scenes().contentDir()));
    const GameObject* hub = scene.Find("CATRigHub001");
    ASSERT_NE(hub, nullptr);
    std::size_t triangles = 0;
    int renderers = 0;
    for (const SkinnedMeshRenderer* r : hub->GetComponents<SkinnedMeshRenderer>()) {
        ASSERT_TRUE(r->ready());
        triangles += r->buildMesh().indices.size() / 3;
        ++renderers;
    }
    EXPECT_GE(renderers, 1);
    EXPECT_LE(triangles, 8500u);
    std::printf("rider: %zu triangles in %d skins\n", triangles, renderers);
}
