// The circuit's drawn roads on the ground they are laid on, as shipped: the banked curve's
// painted lane, run-off and kerbs on the bank's collider (a few millimetres over it, the
// kerbs a few centimetres) and the lane over the hills on the hills, so nothing floats or
// sinks into the ground, and none of it collides.
#include "app/game_setup.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

const GameObject* named(const Scene& scene, const std::string& name) {
    for (const auto& o : scene.objects()) {
        if (o && o->name() == name) return o.get();
    }
    return nullptr;
}

} // namespace

TEST(RoadDressing, LanesRunOffAndKerbsLieJustOverTheirGroundAndDoNotCollide) {
    Settings::useMemory();
    Engine engine;
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
    engine.scenes().LoadScene("kestra_JS");
    engine.runFrame(1.0f / 60.0f);
    const Scene& scene = *engine.activeScene();
    struct Piece {
        const char* name;
        const char* ground;
        float lowest, highest; // metres over the ground, at the corners and the triangles' middles
    };
    for (const Piece& piece : {Piece{"bank_lane", "banked_curve", 0.004f, 0.016f},
                               Piece{"bank_runoff_inside", "banked_curve", 0.0005f, 0.012f},
                               Piece{"bank_runoff_outside", "banked_curve", 0.0005f, 0.012f},
                               Piece{"kerb_inside", "banked_curve", 0.004f, 0.06f},
                               Piece{"kerb_outside", "banked_curve", 0.004f, 0.06f},
                               Piece{"road_over_hills_lane", "hills", 0.006f, 0.018f}}) {
        SCOPED_TRACE(piece.name);
        const GameObject* ground = named(scene, piece.ground);
        ASSERT_NE(ground, nullptr);
        const GameObject* o = named(scene, piece.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetComponent<Collider>(), nullptr);
        const MeshRenderer* r = o->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        const MeshData m = r->buildMesh();
        ASSERT_FALSE(m.empty());
        const Matrix4 world = o->transform().localToWorldMatrix();
        // Every corner and the middle of every triangle: a surface that only touches down at
        // its corners could still dip under a fold of the ground between them.
        std::vector<Vector3> samples;
        for (const MeshVertex& v : m.vertices) samples.push_back(v.position);
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            samples.push_back((m.vertices[m.indices[i]].position + m.vertices[m.indices[i + 1]].position +
                               m.vertices[m.indices[i + 2]].position) / 3.0f);
        }
        int onGround = 0;
        for (const Vector3& local : samples) {
            const Vector3 p = Vector3(world * Vector4(local, 1.0f));
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 1, 0), Vector3(0, -1, 0), 3.0f, hit));
            if (!hit.collider || &hit.collider->gameObject() != ground) continue; // a kerb's run onto the straight
            ++onGround;
            const float over = hit.distance - 1.0f;
            ASSERT_GE(over, piece.lowest) << "at " << p.x << ", " << p.z;
            ASSERT_LE(over, piece.highest) << "at " << p.x << ", " << p.z;
        }
        EXPECT_GT(onGround, 50);
    }
}
