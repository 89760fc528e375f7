// Procedural meshes: faces wind the way their normals point (the renderer culls by
// winding), closed shapes face outward, and each shape has the size it was asked for.
#include "platform/render/mesh_generator.h"
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace platform;

namespace {

struct ShapeCase {
    std::string name;
    std::function<MeshData()> build;
    Vector3 extent; // expected size of the bounds
    bool convex;    // every face points away from the middle of the shape
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

} // namespace

TEST_P(ShapeTest, FacesWindWithTheirNormalsAndShapeHasItsSize) {
    const ShapeCase& c = GetParam();
    const MeshData m = c.build();
    ASSERT_FALSE(m.empty());
    Vector3 lo, hi;
    m.bounds(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, c.extent.x, 1e-3f);
    EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-3f);
    EXPECT_NEAR(hi.z - lo.z, c.extent.z, 1e-3f);
    // The mean of the vertices lies inside a convex shape.
    Vector3 centre(0.0f);
    for (const MeshVertex& v : m.vertices) centre += v.position / static_cast<float>(m.vertices.size());
    int checked = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& d = m.vertices[m.indices[i + 2]];
        const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) < 1e-7f) continue; // seams of revolved shapes leave slivers
        ++checked;
        const Vector3 shading = a.normal + b.normal + d.normal;
        ASSERT_GT(glm::dot(face, shading), 0.0f) << "triangle " << i / 3 << " winds against its normals";
        if (c.convex) {
            const Vector3 middle = (a.position + b.position + d.position) / 3.0f;
            ASSERT_GT(glm::dot(face, middle - centre), 0.0f) << "triangle " << i / 3 << " faces inward";
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"box", [] { return MeshGen::box({2, 1, 4}); }, {2, 1, 4}, true},
        ShapeCase{"sphere", [] { return MeshGen::sphere(0.5f, 24); }, {1, 1, 1}, true},
        ShapeCase{"cylinder", [] { return MeshGen::cylinder(0.5f, 3, 16); }, {1, 3, 1}, true},
        ShapeCase{"cone", [] { return MeshGen::cone(1, 2, 16); }, {2, 2, 2}, true},
        ShapeCase{"capsule_height_includes_caps", [] { return MeshGen::capsule(0.5f, 3, 16); }, {1, 3, 1}, true},
        ShapeCase{"ramp", [] { return MeshGen::ramp({4, 1, 5}); }, {4, 1, 5}, true},
        ShapeCase{"plane", [] { return MeshGen::plane({3, 2}); }, {3, 0, 2}, false},
        // Tyre: tube centre 0.5 out, tube radius 0.1, so 1.2 across and 0.2 thick.
        ShapeCase{"torus", [] { return MeshGen::torus(0.5f, 0.1f, 32, 12); }, {1.2f, 0.2f, 1.2f}, false},
        ShapeCase{"spoked_rim", [] { return MeshGen::rim(0.3f, 0.05f, 12, 32); }, {0.6f, 0.08f, 0.6f}, false},
        // A tank-like loft: widest in the middle, closed at the squared-off ends.
        ShapeCase{"loft",
                  [] { return MeshGen::loft({{0.5f, 0.1f, 0.2f, 0.1f}, {-0.5f, 0.0f, 0.1f, 0.05f}, {0.0f, 0.05f, 0.3f, 0.15f}}, 2.5f, 24); },
                  {0.6f, 0.3f, 1.0f}, true},
        // A can with a hard rim at each end keeps its creases and its size.
        ShapeCase{"lathe", [] { return MeshGen::lathe({{0.0f, -0.2f}, {0.1f, -0.2f}, {0.12f, 0.0f}, {0.1f, 0.2f}, {0.0f, 0.2f}}, 20); },
                  {0.24f, 0.4f, 0.24f}, true},
        ShapeCase{"tube_bent", [] { return MeshGen::tube({{0, 0, 0}, {0, 0.5f, 0}, {0.5f, 1.0f, 0}}, 0.05f, 8); },
                  {0.55f + 0.05f * 0.7071f, 1.0f + 0.05f * 0.7071f, 0.1f}, false},
        // Rows laid toward -z would face down as given: the surface turns them up.
        ShapeCase{"surface_turned_up",
                  [] {
                      return MeshGen::surface({{0, 0, 0}, {1, 0.1f, 0}, {2, 0, 0}, {0, 0, -1}, {1, 0.1f, -1}, {2, 0, -1}}, 3);
                  },
                  {2, 0.1f, 1}, false},
        ShapeCase{"road_tyre", [] { return MeshGen::tyre(0.3f, 0.12f, 0, 48); }, {0.6f, 0.12f, 0.6f}, false},
        // Knobs stand out of the crown, so the tyre is its full radius only on a block.
        ShapeCase{"knobbly_tyre", [] { return MeshGen::tyre(0.35f, 0.1f, 24, 0); }, {0.7f, 0.1f, 0.7f}, false},
        ShapeCase{"alloy_wheel", [] { return MeshGen::alloyWheel(0.22f, 0.1f, 5, 32); }, {0.44f, 0.1f, 0.44f}, false},
        // A cylinder laid along x keeps its winding through the turn.
        ShapeCase{"cylinder_along_x",
                  [] {
                      MeshData m;
                      m.append(MeshGen::cylinder(0.5f, 3, 16), MeshGen::orientAxis(0));
                      return m;
                  },
                  {3, 1, 1}, true},
        // A mirrored copy is turned back the right way out.
        ShapeCase{"mirrored_box",
                  [] {
                      MeshData m;
                      m.append(MeshGen::box({1, 2, 3}), glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1)));
                      return m;
                  },
                  {1, 2, 3}, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(MeshRendererShapes, EveryNamedShapeBuildsAndUnknownOnesBuildNothing) {
    MeshRenderer r;
    r.sections = {{0.3f, 0.0f, 0.1f, 0.1f}, {-0.3f, 0.0f, 0.1f, 0.1f}};
    r.profile = {{0.1f, 0.0f}, {0.1f, 0.2f}};
    r.path = {{0, 0, 0}, {0, 1, 0}};
    for (const char* shape : {"box", "sphere", "cylinder", "capsule", "cone", "torus", "ramp", "plane", "rim", "terrain",
                              "loft", "lathe", "tube", "tyre", "alloy", "surface"}) {
        if (std::string(shape) == "surface") {
            r.path = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
            r.resolution = 2;
        }
        r.mesh = shape;
        EXPECT_TRUE(MeshRenderer::knownShape(shape));
        EXPECT_FALSE(r.buildMesh().empty()) << shape;
    }
    r.mesh = "teapot";
    EXPECT_FALSE(MeshRenderer::knownShape("teapot"));
    EXPECT_TRUE(r.buildMesh().empty());

    // A scene that asks for one hears about it once, by object name.
    LogCapture log;
    Engine engine;
    engine.scenes().setActiveScene(SceneLoader::loadText(
        R"({"objects": [{"name": "Teapot", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]},
                        {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "box"}]}]})",
        "shapes_test", "shapes", -1, engine.scenes().contentDir()));
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("Teapot"));
}

TEST(MeshGenSurface, CarriesItsTextureCoordinatesAndColoursAndARepeatedRowMakesAHardEdge) {
    // A kerb-like strip: red block, the boundary twice, white block.
    const Vector3 red(0.8f, 0.1f, 0.1f), white(1.0f);
    const MeshData m = MeshGen::surface({{0, 0, 0}, {1, 0.05f, 0}, {0, 0, 1}, {1, 0.05f, 1}, {0, 0, 1}, {1, 0.05f, 1},
                                         {0, 0, 2}, {1, 0.05f, 2}},
                                        2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 2}, {1, 2}},
                                        {red, red, red, red, white, white, white, white});
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.triangleCount(), 4u) << "no sliver between the two copies of the boundary";
    EXPECT_EQ(m.vertices[7].uv, Vector2(1, 2));
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        // A triangle is all one colour: the colours do not bleed across the boundary.
        EXPECT_EQ(m.vertices[m.indices[i]].color, m.vertices[m.indices[i + 1]].color);
        EXPECT_EQ(m.vertices[m.indices[i]].color, m.vertices[m.indices[i + 2]].color);
    }
    for (const MeshVertex& v : m.vertices) EXPECT_GT(v.normal.y, 0.9f);
    // Without texture coordinates they are the points' x and z; too few points make nothing.
    const MeshData plain = MeshGen::surface({{2, 0, 3}, {4, 0, 3}, {2, 0, 5}, {4, 0, 5}}, 2);
    EXPECT_EQ(plain.vertices[3].uv, Vector2(4, 5));
    EXPECT_TRUE(MeshGen::surface({{0, 0, 0}, {1, 0, 0}}, 2).empty());
}

TEST(MeshRendererShapes, KeyChangesWithTheGeometryAndCenterMovesTheMesh) {
    MeshRenderer a, b;
    a.mesh = b.mesh = "box";
    EXPECT_EQ(a.meshKey(), b.meshKey());
    b.size = Vector3(1, 1, 2);
    EXPECT_NE(a.meshKey(), b.meshKey());
    b.size = a.size;
    b.color = Vector3(1, 0, 0); // material, not geometry: the mesh is shared
    EXPECT_EQ(a.meshKey(), b.meshKey());
    b.center = Vector3(0, 2, 0);
    EXPECT_NE(a.meshKey(), b.meshKey());
    // Lofts that differ in one section point are different meshes.
    MeshRenderer c, d;
    c.mesh = d.mesh = "loft";
    c.sections = d.sections = {{0.3f, 0.0f, 0.1f, 0.1f}, {-0.3f, 0.0f, 0.1f, 0.1f}};
    EXPECT_EQ(c.meshKey(), d.meshKey());
    d.sections[1].w = 0.12f;
    EXPECT_NE(c.meshKey(), d.meshKey());
    // Surfaces that differ only in a vertex colour are different meshes.
    MeshRenderer e, f;
    e.mesh = f.mesh = "surface";
    e.path = f.path = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    e.colors = f.colors = {Vector3(1), Vector3(1), Vector3(1), Vector3(1)};
    EXPECT_EQ(e.meshKey(), f.meshKey());
    f.colors[2] = Vector3(1, 0, 0);
    EXPECT_NE(e.meshKey(), f.meshKey());
    // The key is kept between reads (and copied with the renderer): every geometry field
    // changed after a read shows in the next one.
    MeshRenderer g;
    g.mesh = "tube";
    g.path = {{0, 0, 0}, {0, 0, 1}};
    const std::string first = g.meshKey();
    const std::pair<const char*, std::function<void(MeshRenderer&)>> edits[] = {
        {"mesh", [](MeshRenderer& r) { r.mesh = "lathe"; }},
        {"radius", [](MeshRenderer& r) { r.radius = 0.7f; }},
        {"height", [](MeshRenderer& r) { r.height = 3.0f; }},
        {"tubeRadius", [](MeshRenderer& r) { r.tubeRadius = 0.3f; }},
        {"direction", [](MeshRenderer& r) { r.direction = 2; }},
        {"segments", [](MeshRenderer& r) { r.segments = 8; }},
        {"spokes", [](MeshRenderer& r) { r.spokes = 5; }},
        {"knobs", [](MeshRenderer& r) { r.knobs = 12; }},
        {"exponent", [](MeshRenderer& r) { r.exponent = 4.0f; }},
        {"taper", [](MeshRenderer& r) { r.taper = 0.2f; }},
        {"resolution", [](MeshRenderer& r) { r.resolution = 32; }},
        {"seed", [](MeshRenderer& r) { r.seed = 7; }},
        {"path point", [](MeshRenderer& r) { r.path[1].x = 0.5f; }},
        {"profile", [](MeshRenderer& r) { r.profile = {{0.1f, 0.0f}}; }},
    };
    for (const auto& [field, edit] : edits) {
        MeshRenderer changed(g);
        edit(changed);
        EXPECT_NE(changed.meshKey(), first) << field;
    }
    EXPECT_EQ(g.meshKey(), first);
    Vector3 lo, hi;
    b.buildMesh().bounds(lo, hi);
    EXPECT_NEAR(lo.y, 1.5f, 1e-5f);
    EXPECT_NEAR(hi.y, 2.5f, 1e-5f);
}

// A tapered loft (a tank narrowing toward the knees, a nose toward its screen) leans its
// sides in one way or the other, still faces outward, and is its own mesh.
TEST(MeshGenLoft, TaperWidensOneHalfOfEachSectionAndNarrowsTheOther) {
    const std::vector<Vector4> sections = {{-0.5f, 0.0f, 0.2f, 0.1f}, {0.5f, 0.0f, 0.2f, 0.1f}};
    for (float taper : {0.4f, -0.4f}) {
        const MeshData m = MeshGen::loft(sections, 2.0f, 32, taper);
        float upper = 0.0f, lower = 0.0f;
        for (const MeshVertex& v : m.vertices) {
            if (v.position.y > 0.05f) upper = std::max(upper, std::abs(v.position.x));
            if (v.position.y < -0.05f) lower = std::max(lower, std::abs(v.position.x));
        }
        if (taper > 0.0f) EXPECT_GT(upper, lower * 1.3f);
        else EXPECT_GT(lower, upper * 1.3f);
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& c = m.vertices[m.indices[i + 2]];
            const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f) continue;
            const Vector3 middle = (a.position + b.position + c.position) / 3.0f;
            ASSERT_GT(glm::dot(face, middle), 0.0f) << "taper " << taper << ": triangle " << i / 3 << " faces inward";
            ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "taper " << taper;
        }
    }
    MeshRenderer straight, tapered;
    straight.mesh = tapered.mesh = "loft";
    straight.sections = tapered.sections = sections;
    tapered.taper = 0.4f;
    EXPECT_NE(straight.meshKey(), tapered.meshKey());
}
