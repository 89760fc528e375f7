// The render module; see render_module.h.
#include "platform/render/render_module.h"

#include "platform/core/log.h"
#include "platform/render/gl_context_loss.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_ui_renderer.h"
#include "platform/render/loading_frame.h"
#include "platform/ui/ui_module.h"
#include "platform/services/quality_settings.h"
#include "platform/render/scene_collector.h"

#include <GLES3/gl3.h>

namespace platform {

// Owns the 3D and UI renderers and runs them in the engine's frame: render collects the scene,
// batches it and draws it, then afterGUI lays the UI and the frame graph on top. Both renderers
// are made and dropped as a pair, and ensureRenderers brings them back after a lost context. A
// loaded scene or new renderers set freshScene_, which makes the next render compile programs
// behind loading frames when a presenter is set.
RenderModule::RenderModule()
    : renderer_(std::make_unique<GlRenderer>()), uiRenderer_(std::make_unique<GlUiRenderer>()) {}
RenderModule::~RenderModule() = default;

void RenderModule::setTargetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void RenderModule::ensureRenderers() {
    // Testing one pointer is enough, as the two renderers are created and reset together.
    if (renderer_) return;
    renderer_ = std::make_unique<GlRenderer>();
    uiRenderer_ = std::make_unique<GlUiRenderer>();
    freshScene_ = true; // every program to compile again
    Log::info("renderer: built again in the new GL context");
}

void RenderModule::contextLost() {
    // Must be declared before the resets and outlive them: the destructors run while it is in
    // scope. Deleting old GL names in a new context could hit new objects that were given the same
    // numbers.
    GlContextLoss::Forget forget;
    renderer_.reset();
    uiRenderer_.reset();
    batches_.reset();
}

void RenderModule::appEvent(Engine&, AppEvent event) {
    switch (event) {
    case AppEvent::Background:
        suspended_ = true;
        break;
    case AppEvent::Foreground:
        suspended_ = false;
        break;
    case AppEvent::LowMemory:
        // There is no renderer between a lost context and the next drawn frame.
        if (renderer_) {
            renderer_->forgetMeshes();
            renderer_->forgetTextures();
        }
        batches_.reset();
        break;
    case AppEvent::ContextLost:
        contextLost();
        break;
    case AppEvent::Terminating:
        break;
    }
}

void RenderModule::render(Engine&, Scene& scene) {
    if (suspended_) return;
    ensureRenderers();
    renderer_->setQuality(QualitySettings::current());
    FrameScene frame = SceneCollector::collect(scene);
    // Before the warm-up and the draw, so that both see the batched frame.
    batches_.apply(frame);
    // The exchange comes first in the test, so the flag is cleared even without a presenter.
    if (std::exchange(freshScene_, false) && presenter_) warmBehindLoadingFrames(frame);
    renderer_->render(frame, width_, height_);
    ++framesDrawn_;
    const auto now = std::chrono::steady_clock::now();
    // The first frame has no earlier one to measure from.
    if (framesDrawn_ > 1) {
        constexpr std::size_t kFrames = 300;
        // Dropping the front keeps the times in order, oldest first.
        if (frameMilliseconds_.size() == kFrames) frameMilliseconds_.erase(frameMilliseconds_.begin());
        frameMilliseconds_.push_back(std::chrono::duration<float, std::milli>(now - lastFrame_).count());
    }
    lastFrame_ = now;
}

namespace {

// While programs compile, a loading frame is presented at most this often (seconds): each
// costs a clear and a swap, the compiles 25 to 130 ms each on one software core.
constexpr double kLoadingFrameEvery = 1.0 / 15.0;

} // namespace

void RenderModule::warmBehindLoadingFrames(const FrameScene& frame) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::size_t pieces = renderer_->beginWarmUp(frame, width_, height_);
    // Nothing to compile, so no loading frame flashes up.
    if (pieces == 0) return;
    LoadingFrame::draw(*uiRenderer_, width_, height_, 0.0f);
    presenter_();
    auto shown = Clock::now();
    for (std::size_t done = 1; renderer_->warmNext(frame, width_, height_); ++done) {
        // After the last piece the real frame follows at once, so no full bar is shown. With
        // pieces of 40 ms the first is passed over and the second, at 80 ms, is past the limit of
        // about 67 ms and gets a frame.
        if (done == pieces || std::chrono::duration<double>(Clock::now() - shown).count() < kLoadingFrameEvery) continue;
        LoadingFrame::draw(*uiRenderer_, width_, height_, static_cast<float>(done) / static_cast<float>(pieces));
        presenter_();
        shown = Clock::now();
    }
    // Added up rather than set, so several warm-ups before one takeLoadingSeconds call all count.
    loadingSeconds_ += std::chrono::duration<double>(Clock::now() - start).count();
}

void RenderModule::afterGUI(Engine& engine, Scene&) {
    if (suspended_) return;
    ensureRenderers();
    if (const UiModule* ui = engine.module<UiModule>()) uiRenderer_->draw(ui->drawList(), width_, height_);
    // Over everything, the UI included.
    if (frameGraph_) renderer_->drawFrameGraph(frameMilliseconds_, width_, height_);
}

void RenderModule::sceneLoaded(Engine&, Scene&) { freshScene_ = true; }

void RenderModule::sceneUnloading(Engine&, Scene&) {
    // Some mesh keys hold a collider's address, which a collider of the next scene may be given
    // again; keeping the meshes could then show an old shape. Textures are kept.
    if (renderer_) renderer_->forgetMeshes();
    batches_.reset();
}

TextureImage RenderModule::readLastFrame() const { return renderer_ ? renderer_->readLastFrame() : TextureImage{}; }

TextureImage RenderModule::readWindow() const {
    return renderer_ ? renderer_->readWindow(width_, height_) : TextureImage{};
}

std::string RenderModule::contextDescription() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on failure, and a std::string must not be built from null.
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

RenderModule& installRender(Engine& engine) {
    auto module = std::make_unique<RenderModule>();
    // Taken before the move: the engine receives the pointer, while the module itself stays at its
    // address.
    RenderModule& r = *module;
    engine.addModule(std::move(module));
    return r;
}

} // namespace platform
