// Skid marks drawn for real, offscreen: the shipped mark template copied along a curved
// skid over asphalt and over dirt. The marks short of the fog are one draw call (those it
// reaches a second), they darken the ground under them, overlapping marks do not darken
// each other, and a mark at the end of its fade is gone. Which marks the fog may reach,
// without GL. With VELOCORE_TEST_SHOTS=DIR the pictures are kept there.
#if VELOCORE_WITH_WINDOW

#include "app/game_setup.h"
#include "app/window.h"
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/render/decal_renderer.h"
#include "platform/render/gl_decal_pass.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png_file.h"
#include "platform/render/render_module.h"
#include "platform/services/quality_settings.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

constexpr int kWidth = 480, kHeight = 270;

// Two ground slabs side by side, seen from behind and above.
const char* const kScene = R"({"objects": [
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
  {"name": "Environment", "components": [{"type": "RenderEnvironment", "fogStart": FOG_START}]},
  {"name": "Camera", "position": [0, 3.5, -7], "rotation": [28, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1}]},
  {"name": "Asphalt", "position": [-2.5, 0, 0], "components": [
    {"type": "MeshRenderer", "mesh": "plane", "size": [5, 0, 10], "texture": "asphalt",
     "textureScale": 0.25, "roughness": 0.8, "color": [0.44, 0.44, 0.45]}]},
  {"name": "Dirt", "position": [2.5, 0, 0], "components": [
    {"type": "MeshRenderer", "mesh": "plane", "size": [5, 0, 10], "texture": "dirt",
     "textureScale": 0.25, "roughness": 0.9, "color": [0.62, 0.5, 0.38]}]},
  {"name": "Holder", "doc": "pulls the shipped mark template into the scene, as a bike does",
   "components": [{"type": "skidMarks", "enabled": false, "skidMarkDecal": {"template": "skid_mark"}}]}
]})";

float luminance(const TextureImage& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            sum += (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
            ++n;
        }
    }
    return static_cast<float>(sum / n);
}

void keep(const char* name, const TextureImage& image) {
    const char* dir = std::getenv("VELOCORE_TEST_SHOTS");
    if (dir && *dir) PngFile::write(std::filesystem::path(dir) / (std::string(name) + ".png"), image);
}

class DecalRender : public ::testing::Test {
protected:
    DecalRender() : DecalRender(60.0f) {}
    // `fogStart`: metres from the camera (the default, far past every mark).
    explicit DecalRender(float fogStart) {
        Settings::useMemory();
        // The marks are judged pixel by pixel at the window's size: drawn at full size (the
        // high level), so no upscaling softens their edges.
        QualitySettings::SetQualityLevel(2);
        app::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.vsync = false;
        window = std::make_unique<app::Window>(config);
        engine = std::make_unique<Engine>();
        app::installGame(*engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
        render = &installRender(*engine);
        int w = 0, h = 0;
        window->drawableSize(w, h);
        render->setTargetSize(w, h);
        const auto dir = engine->scenes().contentDir();
        std::string text = kScene;
        text.replace(text.find("FOG_START"), 9, std::to_string(fogStart));
        engine->scenes().setActiveScene(SceneLoader::loadText(text, "decal_scene.json", "decals", -1, dir));
        scene = engine->activeScene();
    }
    ~DecalRender() override {
        engine.reset();
        Settings::useMemory();
    }
    // A skid curving across both slabs, one mark every `spacing` metres, each pointing back at the last.
    void skid(float spacing) {
        Vector3 last(0.0f);
        for (float s = 0.0f; s < 9.0f; s += spacing) {
            const Vector3 p(-4.0f + s, 0.02f, -2.0f + 1.5f * std::sin(s * 0.5f));
            if (s > 0.0f) scene->Instantiate(*markTemplate(), p, Rotation::LookRotation(last - p));
            last = p;
        }
    }
    GameObject* markTemplate() { return scene->findTemplate("skid_mark"); }
    TextureImage frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0f / 60.0f);
        return render->readLastFrame();
    }

    std::unique_ptr<app::Window> window;
    std::unique_ptr<Engine> engine;
    RenderModule* render = nullptr;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(DecalRender, SkidMarksAreOneDrawCallAndDarkenAsphaltAndDirt) {
    ASSERT_TRUE(markTemplate());
    const TextureImage bare = frames(3);
    const std::size_t bareDraws = render->renderer().lastDrawCount();
    skid(0.3f);
    const TextureImage marked = frames(3);
    keep("skid_marks_asphalt_dirt", marked);
    EXPECT_EQ(render->renderer().lastDrawCount(), bareDraws + 1) << "every mark short of the fog in one instanced draw";

    // The pixels the marks cover on each slab (found where the two pictures differ) are
    // much darker than the same pixels without them; elsewhere nothing changed.
    int changed[2] = {0, 0};
    double before[2] = {0, 0}, after[2] = {0, 0};
    int elsewhere = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float a = luminance(bare, x, y, x + 1, y + 1), b = luminance(marked, x, y, x + 1, y + 1);
            if (a - b > 0.05f) {
                const int side = x < kWidth / 2 ? 0 : 1;
                ++changed[side];
                before[side] += a;
                after[side] += b;
            } else if (b - a > 0.02f) {
                ++elsewhere;
            }
        }
    }
    for (int side : {0, 1}) {
        SCOPED_TRACE(side == 0 ? "asphalt" : "dirt");
        ASSERT_GT(changed[side], 200);
        EXPECT_LT(after[side] / changed[side], 0.5 * before[side] / changed[side]);
    }
    EXPECT_EQ(elsewhere, 0) << "marks only darken";
}

TEST_F(DecalRender, OverlappingMarksDoNotStackAndFadedMarksAreGone) {
    skid(0.3f);
    const TextureImage once = frames(3);
    skid(0.3f); // every mark twice, on top of itself
    const TextureImage twice = frames(3);
    int darker = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (luminance(once, x, y, x + 1, y + 1) - luminance(twice, x, y, x + 1, y + 1) > 0.02f) ++darker;
        }
    }
    EXPECT_EQ(darker, 0);

    // At the end of their fade the marks leave the ground as it was.
    const float now = Time::time();
    for (const auto& o : scene->objects()) {
        if (!o || o->name() != "skidPrefabMesh" || o->isTemplate()) continue;
        o->GetComponent<DecalRenderer>()->fadeOut(now - 10.0f, now + 0.001f);
    }
    const TextureImage faded = frames(1);
    scene->Destroy(*scene->Find("Holder"));
    for (const auto& o : scene->objects()) {
        if (o && o->name() == "skidMark(Clone)") scene->Destroy(*o);
    }
    const TextureImage bare = frames(2);
    EXPECT_NEAR(luminance(faded, 0, 0, kWidth, kHeight), luminance(bare, 0, 0, kWidth, kHeight), 0.002f);
}

// The fog starts 7.25 m from the camera, in the middle of the skid (its marks lie 7.0 to
// 7.5 m away): the marks past it are a second draw, and they still darken the ground (the
// fog there has barely begun).
class DecalRenderInFog : public DecalRender {
protected:
    DecalRenderInFog() : DecalRender(7.25f) {}
};

TEST_F(DecalRenderInFog, MarksTheFogReachesAreASecondDrawAndStillShow) {
    const TextureImage bare = frames(3);
    const std::size_t bareDraws = render->renderer().lastDrawCount();
    skid(0.3f);
    const TextureImage marked = frames(3);
    keep("skid_marks_fog", marked);
    EXPECT_EQ(render->renderer().lastDrawCount(), bareDraws + 2);
    int darker = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (luminance(bare, x, y, x + 1, y + 1) - luminance(marked, x, y, x + 1, y + 1) > 0.05f) ++darker;
        }
    }
    EXPECT_GT(darker, 400);
}

// A mark counts as clear of the fog only when every corner is short of its start, whichever
// way it lies and however it is scaled; the margin is small.
TEST(DecalFog, ClearOnlyWhenEveryCornerIsShortOfTheStart) {
    struct Case {
        const char* name;
        Vector3 centre;
        float yawDegrees; // 0: the mark's length points away from the camera
        Vector2 size;     // across, along (metres)
        float fogStart;
        bool clear;
    };
    const Case cases[] = {
        {"near", {0, 0, 10}, 0, {0.16f, 0.6f}, 60, true},
        {"its far end past the start", {0, 0, 59.8f}, 0, {0.16f, 0.6f}, 60, false},
        {"lying across, a little short", {0, 0, 59.4f}, 90, {0.16f, 0.6f}, 60, true},
        {"turned, its corner past", {0, 0, 59.75f}, 45, {0.16f, 0.6f}, 60, false},
        {"scaled long", {0, 0, 57}, 0, {0.5f, 7.0f}, 60, false},
        {"to one side", {30, 0, 40}, 30, {0.16f, 0.6f}, 60, true},
        {"no fog-free distance", {0, 0, 1}, 0, {0.16f, 0.6f}, 0, false},
    };
    const Vector3 camera(0.0f, 2.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecalInstance d;
        d.model = glm::translate(Matrix4(1.0f), c.centre) *
                  glm::rotate(Matrix4(1.0f), glm::radians(c.yawDegrees), Vector3(0, 1, 0)) *
                  glm::scale(Matrix4(1.0f), Vector3(c.size.x, 1.0f, c.size.y));
        const bool clear = GlDecalPass::clearOfFog(d, camera, c.fogStart);
        EXPECT_EQ(clear, c.clear);
        if (!clear) continue;
        for (const Vector2 corner : {Vector2(-0.5f, -0.5f), Vector2(0.5f, -0.5f), Vector2(-0.5f, 0.5f), Vector2(0.5f, 0.5f)}) {
            const Vector3 p(d.model * Vector4(corner.x, 0.0f, corner.y, 1.0f));
            EXPECT_LT(glm::distance(p, camera), c.fogStart);
        }
    }
}

#endif
