// RenderModule: puts the renderer into the frame (step 11). Each frame it picks up
// the quality level from QualitySettings, gathers the scene with SceneCollector and
// draws it into the current GL context at the size the window last reported.
// Installed only by the windowed run: a headless run never makes a GL call.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/render/static_batches.h"
#include "platform/render/texture_generator.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class GlRenderer;
struct FrameScene;
class GlUiRenderer;

class RenderModule : public EngineModule {
public:
    // Needs a current GL ES 3 context; throws std::runtime_error when the shaders do not build.
    RenderModule();
    ~RenderModule() override;

    // Drawable size of the window, pixels.
    void setTargetSize(int width, int height);
    void render(Engine& engine, Scene& scene) override;
    // The frame's 2D list (retained UI, then OnGUI) over the 3D view.
    void afterGUI(Engine& engine, Scene& scene) override;
    void sceneLoaded(Engine& engine, Scene& scene) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    // Background: nothing is drawn until foreground. Low memory: meshes, textures and the
    // static batches are dropped and made again as they are drawn. Context lost: see contextLost().
    void appEvent(Engine& engine, AppEvent event) override;
    // The GL context is a new one: every GL name the renderers hold is forgotten without
    // being deleted, and at the next frame new renderers build the programs, targets,
    // shadow maps, meshes, batches and textures in the current context.
    void contextLost();
    bool suspended() const { return suspended_; }
    // How a loading frame reaches the screen: the windowed run swaps the window's buffers
    // (and handles its events) here. With one set, a scene's first frame, or the first after
    // the renderers were made anew, that has programs to compile shows loading frames while
    // they are compiled (LoadingFrame, GlRenderer::beginWarmUp), inside the frame's render
    // step, so the game's clock and physics stand still; then the frame itself is drawn.
    // Without one they are compiled within the frame.
    void setPresenter(std::function<void()> present) { presenter_ = std::move(present); }
    // Wall time spent on loading frames since the last call, seconds: a frame timer leaves
    // it out of the next frame's time.
    double takeLoadingSeconds() { return std::exchange(loadingSeconds_, 0.0); }

    // The last 3D frame drawn, top row first; empty before the first.
    TextureImage readLastFrame() const;
    // The window's framebuffer as it stands (3D and what was drawn over it), before the swap.
    TextureImage readWindow() const;
    GlRenderer& renderer() { return ensureRenderers(), *renderer_; }
    GlUiRenderer& uiRenderer() { return ensureRenderers(), *uiRenderer_; }
    // The current GL context, for the start-up line: "OpenGL ES 3.2 Mesa ... | llvmpipe ...".
    static std::string contextDescription();
    long long framesDrawn() const { return framesDrawn_; }
    // The frame-time graph over the view (the last 300 frames, wall-clock time from one
    // drawn frame to the next).
    void setFrameGraph(bool on) { frameGraph_ = on; }
    bool frameGraph() const { return frameGraph_; }

private:
    void ensureRenderers();
    void warmBehindLoadingFrames(const FrameScene& frame);

    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<GlUiRenderer> uiRenderer_;
    StaticBatches batches_;
    int width_ = 1280, height_ = 720;
    long long framesDrawn_ = 0;
    bool frameGraph_ = false;
    bool suspended_ = false;
    std::vector<float> frameMilliseconds_;
    std::chrono::steady_clock::time_point lastFrame_{};
    std::function<void()> presenter_;
    bool freshScene_ = false;     // no frame of the active scene drawn yet
    double loadingSeconds_ = 0.0;
};

// Adds the render module to the engine (after installGame, so the UI has built its
// list when the renderer draws it); returns it.
RenderModule& installRender(Engine& engine);

} // namespace platform
