// Real frames, drawn offscreen (no display server needed): the sky is above the
// ground, a quality change shows at the next frame, and on the first level the
// spawned bike is what the chase camera has in the middle of the picture.
// Built only with the window (offscreen frames need SDL and GL ES).
#if VELOCORE_WITH_WINDOW

#include "app/game_setup.h"
#include "platform/services/settings.h"
#include "app/window.h"
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/render/png_file.h"
#include "platform/services/quality_settings.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/loading_frame.h"
#include "platform/render/mesh_generator.h"
#include "platform/render/render_module.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace platform;

namespace {

constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Mean colour (0..1) of the pixels in [x0, x1) x [y0, y1), rows counted from the top.
Rgb mean(const TextureImage& image, int x0, int y0, int x1, int y1) {
    Rgb sum;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            sum.r += p[0] / 255.0f;
            sum.g += p[1] / 255.0f;
            sum.b += p[2] / 255.0f;
            ++n;
        }
    }
    return {sum.r / n, sum.g / n, sum.b / n};
}

// Pixels in the rectangle where the two images differ by more than `threshold` (0..255) in a channel.
int differing(const TextureImage& a, const TextureImage& b, int x0, int y0, int x1, int y1, int threshold) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > threshold) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// With VELOCORE_TEST_SHOTS=DIR the pictures the tests judge are kept there to look at.
void keep(const char* name, const TextureImage& image) {
    const char* dir = std::getenv("VELOCORE_TEST_SHOTS");
    if (dir && *dir) PngFile::write(std::filesystem::path(dir) / (std::string(name) + ".png"), image);
}

class OffscreenRender : public ::testing::Test {
protected:
    OffscreenRender() {
        Settings::useMemory();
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
    }
    ~OffscreenRender() override {
        engine.reset(); // GL resources go before the context
        Settings::useMemory();
    }

    void loadRenderTestScene() {
        const auto dir = engine->scenes().contentDir();
        engine->scenes().setActiveScene(
            SceneLoader::loadFile(dir / "scenes" / "render_test.json", "render_test", -1, dir));
    }
    TextureImage frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0f / 60.0f);
        TextureImage image = render->readLastFrame();
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        return image;
    }

    std::unique_ptr<app::Window> window;
    std::unique_ptr<Engine> engine;
    RenderModule* render = nullptr;
};

} // namespace

TEST_F(OffscreenRender, SkyAtTheTopGroundAtTheBottom) {
    loadRenderTestScene();
    const TextureImage image = frames(3);
    keep("render_test", image);
    const Rgb sky = mean(image, 0, 0, kWidth, 20);
    const Rgb ground = mean(image, 0, kHeight - 20, kWidth, kHeight);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "the top rows are blue sky";
    EXPECT_GT(sky.b, 0.5f);
    EXPECT_LT(ground.b - ground.r, (sky.b - sky.r) * 0.5f) << "the bottom rows are road and grass, not sky";
    EXPECT_GT(std::abs(sky.b - ground.b) + std::abs(sky.r - ground.r) + std::abs(sky.g - ground.g), 0.3f);
}

TEST_F(OffscreenRender, QualityChangesAtTheNextFrameWithoutARestart) {
    loadRenderTestScene();
    QualitySettings::SetQualityLevel(0);
    const TextureImage low = frames(2);
    QualitySettings::SetQualityLevel(2);
    const TextureImage high = frames(1);
    keep("render_test_low", low);
    keep("render_test_high", high);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Settings::GetString("QualityLevel"), "2");
    // High adds shadows and smooth edges: a visibly different picture.
    EXPECT_GT(differing(low, high, 0, 0, kWidth, kHeight, 8), kWidth * kHeight / 100);
    QualitySettings::SetQualityLevel(0);
    const TextureImage lowAgain = frames(1);
    EXPECT_LT(differing(low, lowAgain, 0, 0, kWidth, kHeight, 8), kWidth * kHeight / 50)
        << "back on low the picture is the shadowless one again";
}

TEST_F(OffscreenRender, TheSpawnedBikeIsInTheMiddleOfTheFirstLevel) {
    engine->scenes().LoadScene("kestra_JS");
    const TextureImage withBike = frames(30);
    GameObject* bike = GameObject::Find("rigid_bike(Clone)");
    ASSERT_NE(bike, nullptr) << "GameManager spawns the bike";
    bike->SetActive(false);
    const TextureImage without = frames(1);
    keep("kestra_bike", withBike);
    keep("kestra_no_bike", without);
    // Where the picture changes is the bike (and its shadow): plenty of pixels, centred
    // across the picture and in its middle band from top to bottom.
    double sumX = 0.0, sumY = 0.0;
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (differing(withBike, without, x, y, x + 1, y + 1, 40) == 0) continue;
            sumX += x;
            sumY += y;
            ++count;
        }
    }
    ASSERT_GT(count, kWidth * kHeight / 50);
    EXPECT_NEAR(sumX / count, kWidth * 0.5, kWidth * 0.15);
    EXPECT_NEAR(sumY / count, kHeight * 0.55, kHeight * 0.25);

    // The screenshot file holds the same picture.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "velocore_render_test_shot.png";
    ASSERT_TRUE(PngFile::write(file, withBike));
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_TRUE(std::equal(pixels, pixels + withBike.rgba.size(), withBike.rgba.begin()));
    stbi_image_free(pixels);
    std::filesystem::remove(file);
}

// The app's life as the renderer sees it, on a scene held still from the start (time
// scale 0), so every frame after the first has the same batches and shadow maps.
TEST_F(OffscreenRender, ContextLossLowMemoryAndBackgroundKeepThePicture) {
    loadRenderTestScene();
    engine->time().timeScale = 0.0f;
    const TextureImage before = frames(3);
    ASSERT_GT(render->renderer().cachedMeshCount(), 0u);

    // Low memory: meshes and textures go, and come back as they are drawn.
    engine->sendAppEvent(AppEvent::LowMemory);
    EXPECT_EQ(render->renderer().cachedMeshCount(), 0u);
    EXPECT_EQ(render->renderer().cachedTextureCount(), 0u);
    EXPECT_EQ(differing(before, frames(2), 0, 0, kWidth, kHeight, 0), 0) << "after low memory";
    EXPECT_GT(render->renderer().cachedMeshCount(), 0u);

    // Background: nothing is drawn until the foreground.
    const long long drawn = render->framesDrawn();
    engine->sendAppEvent(AppEvent::Background);
    frames(3);
    EXPECT_EQ(render->framesDrawn(), drawn);
    engine->sendAppEvent(AppEvent::Foreground);
    frames(1);
    EXPECT_EQ(render->framesDrawn(), drawn + 1);

    // A new context hands out names from the start again: the numbers the renderer held
    // now belong to these objects, which a delete of the old names would take away.
    window->recreateContext();
    std::vector<GLuint> buffers(256), textures(256);
    glGenBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_EQ(std::min(buffers[0], textures[0]), 1u) << "the new context starts its names again";

    engine->sendAppEvent(AppEvent::ContextLost);
    const TextureImage after = frames(2);
    keep("context_loss_before", before);
    keep("context_loss_after", after);
    EXPECT_EQ(differing(before, after, 0, 0, kWidth, kHeight, 0), 0) << "the same picture from rebuilt GL objects";
    int lost = 0;
    for (std::size_t i = 0; i < buffers.size(); ++i) lost += !glIsBuffer(buffers[i]) + !glIsTexture(textures[i]);
    EXPECT_EQ(lost, 0) << "nothing of the new context was deleted";
    glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

// The pixel at (x, y) of the window's framebuffer, rows counted from the bottom as GL does.
std::array<std::uint8_t, 4> windowPixel(int x, int y) {
    std::array<std::uint8_t, 4> p{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

TEST_F(OffscreenRender, TheLoadingFrameIsTheBarOverADarkScreen) {
    const LoadingFrame::Layout l = LoadingFrame::layout(kWidth, kHeight, 0.5f);
    LoadingFrame::draw(render->uiRenderer(), kWidth, kHeight, 0.5f);
    const auto corner = windowPixel(0, kHeight - 1);
    const auto done = windowPixel(l.track.x + l.track.width / 4, l.track.y + l.track.height / 2);
    const auto toDo = windowPixel(l.track.x + l.track.width * 3 / 4, l.track.y + l.track.height / 2);
    const auto below = windowPixel(l.track.x + l.track.width / 4, l.track.y - 1);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 60) << "a dark screen";
    EXPECT_EQ(below, corner) << "the bar is no thicker than its box";
    EXPECT_GT(done[0] + done[1] + done[2], 600) << "the done part light";
    EXPECT_GT(toDo[0] + toDo[1] + toDo[2], corner[0] + corner[1] + corner[2]) << "the rest of the bar shows";
    EXPECT_LT(toDo[0] + toDo[1] + toDo[2], 200);

    LoadingFrame::drawScreen();
    EXPECT_EQ(windowPixel(l.track.x + l.track.width / 4, l.track.y + l.track.height / 2), corner) << "the screen alone";
}

// A scene's first frame with programs to compile: loading frames are presented while they
// compile, all within that one frame (the game's frame count and clock stand still), and
// the frame then drawn is the very picture drawn with the compiles in it; once they are
// compiled, neither the next frame nor a reload of the scene shows one.
TEST_F(OffscreenRender, AScenesProgramsCompileBehindLoadingFramesAndThePictureIsTheSame) {
    loadRenderTestScene();
    engine->time().timeScale = 0.0f;
    const TextureImage compiledInTheFrame = frames(1);

    // Renderers made anew, in a new context: every program to compile again.
    window->recreateContext();
    engine->sendAppEvent(AppEvent::ContextLost);
    struct Shown {
        long long frame;
        double clock;
        std::array<std::uint8_t, 4> corner;
    };
    std::vector<Shown> shown;
    render->setPresenter([&] { shown.push_back({engine->time().frameCount, engine->time().realtime, windowPixel(0, 0)}); });
    const long long frameBefore = engine->time().frameCount;
    const TextureImage behindLoadingFrames = frames(1);
    ASSERT_FALSE(shown.empty()) << "loading frames while the programs compiled";
    LoadingFrame::draw(render->uiRenderer(), kWidth, kHeight, 0.0f);
    const auto loadingCorner = windowPixel(0, 0);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.frame, frameBefore + 1) << "inside the one frame";
        EXPECT_EQ(s.clock, shown.front().clock);
        EXPECT_EQ(s.corner, loadingCorner) << "a loading frame on screen";
    }
    keep("behind_loading_frames", behindLoadingFrames);
    EXPECT_EQ(differing(compiledInTheFrame, behindLoadingFrames, 0, 0, kWidth, kHeight, 0), 0);

    shown.clear();
    frames(1);
    loadRenderTestScene();
    frames(1);
    EXPECT_TRUE(shown.empty()) << "nothing left to compile";
}

// A see-through thing (a ghost) out of view on the first frame: the variant it will be
// drawn with is compiled in that frame all the same, so its first appearance costs none.
TEST_F(OffscreenRender, ASeeThroughThingOutOfViewIsCompiledWithTheFirstFrame) {
    FrameScene frame;
    frame.view.valid = true;
    frame.view.position = Vector3(0.0f, 1.5f, -6.0f);
    DrawItem ground;
    ground.meshKey = "test ground";
    ground.build = [] { return MeshGen::plane(Vector2(40.0f)); };
    DrawItem ghost;
    ghost.meshKey = "test ghost";
    ghost.build = [] { return MeshGen::box(Vector3(1.0f)); };
    ghost.model = glm::translate(Matrix4(1.0f), Vector3(0.0f, 1.0f, -20.0f)); // behind the camera
    ghost.material.roughness = 0.2f;
    ghost.material.opacity = 0.35f;
    frame.items = {ground, ghost};
    GlRenderer& renderer = render->renderer();
    ASSERT_GT(renderer.beginWarmUp(frame, kWidth, kHeight), 0u);
    renderer.render(frame, kWidth, kHeight);
    EXPECT_EQ(renderer.beginWarmUp(frame, kWidth, kHeight), 0u);
}

// The 3D view reaches the window through our own copy program, and at every quality (drawn
// at half, three quarters and the whole of the window's size) the window holds exactly what
// the driver's blit of the view, bilinear when stretched, would have put there.
TEST_F(OffscreenRender, TheViewCopiedToTheWindowIsTheBlitOfItByteForByte) {
    FrameScene frame;
    frame.view.valid = true;
    frame.view.position = Vector3(0.0f, 1.5f, -6.0f);
    frame.environment.skyTop = Vector3(0.1f, 0.3f, 0.9f);
    frame.environment.skyHorizon = Vector3(0.9f, 0.8f, 0.6f);
    // Edges and a gradient everywhere, so that any other sampling or a shifted texel shows.
    for (int i = 0; i < 6; ++i) {
        DrawItem box;
        box.meshKey = "test box";
        box.build = [] { return MeshGen::box(Vector3(1.0f)); };
        box.model = glm::rotate(glm::translate(Matrix4(1.0f), Vector3(-3.0f + 1.2f * i, 1.0f + 0.3f * i, 2.0f + i)),
                                0.4f * i, Vector3(0.3f, 1.0f, 0.2f));
        box.material.color = Vector3(0.2f * i, 1.0f - 0.15f * i, 0.5f);
        frame.items.push_back(box);
    }
    GlRenderer& renderer = render->renderer();
    for (int level = 0; level < QualitySettings::levelCount; ++level) {
        const QualityLevel& quality = QualitySettings::level(level);
        renderer.setQuality(quality);
        renderer.render(frame, kWidth, kHeight);
        const TextureImage copied = renderer.readWindow(kWidth, kHeight);

        const int viewWidth = static_cast<int>(std::lround(kWidth * quality.renderScale));
        const int viewHeight = static_cast<int>(std::lround(kHeight * quality.renderScale));
        unsigned fbo = 0, colour = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, renderer.viewFramebuffer());
        glBlitFramebuffer(0, 0, viewWidth, viewHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                          viewWidth == kWidth ? GL_NEAREST : GL_LINEAR);
        TextureImage blitted;
        blitted.width = kWidth;
        blitted.height = kHeight;
        blitted.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, blitted.rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colour);
        // readWindow gives the top row first, glReadPixels the bottom one.
        for (int y = 0; y < kHeight / 2; ++y) {
            std::swap_ranges(blitted.rgba.begin() + static_cast<std::ptrdiff_t>(y) * kWidth * 4,
                             blitted.rgba.begin() + static_cast<std::ptrdiff_t>(y + 1) * kWidth * 4,
                             blitted.rgba.begin() + static_cast<std::ptrdiff_t>(kHeight - 1 - y) * kWidth * 4);
        }
        keep((std::string("copied_") + quality.name).c_str(), copied);
        keep((std::string("blitted_") + quality.name).c_str(), blitted);
        const TextureImage black{kWidth, kHeight, std::vector<std::uint8_t>(copied.rgba.size(), 0)};
        EXPECT_GT(differing(copied, black, 0, 0, kWidth, kHeight, 8), kWidth * kHeight / 2) << quality.name << ": a picture";
        EXPECT_EQ(differing(copied, blitted, 0, 0, kWidth, kHeight, 0), 0) << quality.name;
        EXPECT_TRUE(copied.rgba == blitted.rgba) << quality.name << ": alpha too";
    }
}

#endif // VELOCORE_WITH_WINDOW
