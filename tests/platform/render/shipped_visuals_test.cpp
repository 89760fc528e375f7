// The levels and bikes as shipped: every mesh renderer asks for a shape and a texture
// that exist (a typo would leave a part invisible without a word at run time), and each
// bike's wheels are dressed, so the renderer's stand-in tyre is not drawn over them.
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture_generator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace platform;

namespace {

void forEachObject(const GameObject& root, const std::function<void(const GameObject&)>& f) {
    f(root);
    for (const Transform* child : root.transform().children()) forEachObject(child->gameObject(), f);
}

} // namespace

TEST(ShippedVisuals, EveryMeshRendererNamesAShapeAndATextureThatExist) {
    Engine engine;
    const auto dir = engine.scenes().contentDir();
    int renderers = 0;
    for (const std::string& name : engine.scenes().buildList()) {
        auto scene = SceneLoader::loadFile(dir / "scenes" / (name + ".json"), name, 0, dir);
        std::vector<const GameObject*> roots;
        for (const GameObject* r : scene->rootObjects()) roots.push_back(r);
        for (const char* bike : {"bike_motocross", "bike_sport", "bike_chopper"}) {
            if (const GameObject* t = scene->findTemplate(bike)) roots.push_back(t);
        }
        for (const GameObject* root : roots) {
            forEachObject(*root, [&](const GameObject& o) {
                for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
                    ++renderers;
                    EXPECT_TRUE(MeshRenderer::knownShape(r->mesh)) << name << ": " << o.name() << " mesh " << r->mesh;
                    EXPECT_TRUE(r->texture.empty() || TextureGenerator::known(r->texture))
                        << name << ": " << o.name() << " texture " << r->texture;
                }
            });
        }
    }
    EXPECT_GT(renderers, 0);
}

// A solid collider with nothing drawn at or below it shows as the renderer's grey stand-in:
// scenery whose look is rebuilt over its collider must not lose the look.
TEST(ShippedVisuals, EverySolidColliderInTheLevelsIsDressed) {
    Engine engine;
    const auto dir = engine.scenes().contentDir();
    std::function<bool(const GameObject&)> drawn = [&](const GameObject& o) {
        if (o.GetComponent<MeshRenderer>()) return true;
        for (const Transform* child : o.transform().children())
            if (drawn(child->gameObject())) return true;
        return false;
    };
    int solids = 0;
    for (const std::string& name : engine.scenes().buildList()) {
        auto scene = SceneLoader::loadFile(dir / "scenes" / (name + ".json"), name, 0, dir);
        for (const GameObject* root : scene->rootObjects()) {
            forEachObject(*root, [&](const GameObject& o) {
                for (const Collider* c : o.GetComponents<Collider>()) {
                    if (c->isTrigger || dynamic_cast<const TerrainCollider*>(c) || dynamic_cast<const WheelCollider*>(c))
                        continue; // triggers are unseen, open ground is drawn from its heights
                    ++solids;
                    EXPECT_TRUE(drawn(o)) << name << ": " << o.name() << " collides but draws nothing";
                }
            });
        }
    }
    EXPECT_GT(solids, 0);
}

TEST(ShippedVisuals, EachBikeWheelIsDressedOnItsFirstChild) {
    Engine engine;
    const auto dir = engine.scenes().contentDir();
    auto scene = SceneLoader::loadFile(dir / "scenes" / "kestra_JS.json", "kestra_JS", 0, dir);
    for (const char* bike : {"bike_motocross", "bike_sport", "bike_chopper"}) {
        const GameObject* root = scene->findTemplate(bike);
        ASSERT_NE(root, nullptr) << bike;
        int wheels = 0;
        forEachObject(*root, [&](const GameObject& o) {
            if (!o.GetComponent<WheelCollider>()) return;
            ++wheels;
            ASSERT_GT(o.transform().childCount(), 0) << bike << ": " << o.name();
            EXPECT_NE(o.transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>(), nullptr)
                << bike << ": " << o.name();
        });
        EXPECT_EQ(wheels, 2) << bike;
    }
}

// A bike is drawn every frame from every camera: its generated bodywork stays within a
// phone's budget, and is more than a handful of boxes.
TEST(ShippedVisuals, EachBikeIsWithinItsTriangleBudget) {
    Engine engine;
    const auto dir = engine.scenes().contentDir();
    auto scene = SceneLoader::loadFile(dir / "scenes" / "kestra_JS.json", "kestra_JS", 0, dir);
    for (const char* bike : {"bike_motocross", "bike_sport", "bike_chopper"}) {
        const GameObject* root = scene->findTemplate(bike);
        ASSERT_NE(root, nullptr) << bike;
        std::size_t triangles = 0;
        forEachObject(*root, [&](const GameObject& o) {
            for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) triangles += r->buildMesh().triangleCount();
        });
        EXPECT_LE(triangles, 20000u) << bike;
        EXPECT_GE(triangles, 4000u) << bike;
        std::printf("%s: %zu triangles\n", bike, triangles);
    }
}
