// The render module; see render_module.h.
#include "platform/render/render_module.h"

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/scene_collector.h"

namespace platform {

RenderModule::RenderModule() : renderer_(std::make_unique<GlRenderer>()) {}
RenderModule::~RenderModule() = default;

void RenderModule::setTargetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void RenderModule::render(Engine&, Scene& scene) {
    if (Input::GetKeyDown(KeyCode::F3)) Physics::setDebugDraw(!Physics::debugDraw());
    renderer_->setQuality(QualitySettings::current());
    const FrameScene frame = SceneCollector::collect(scene);
    renderer_->render(frame, width_, height_);
    ++framesDrawn_;
}

void RenderModule::sceneUnloading(Engine&, Scene&) { renderer_->forgetMeshes(); }

TextureImage RenderModule::readLastFrame() const { return renderer_->readLastFrame(); }

TextureImage RenderModule::readWindow() const { return renderer_->readWindow(width_, height_); }

RenderModule& installRender(Engine& engine) {
    auto module = std::make_unique<RenderModule>();
    RenderModule& r = *module;
    engine.addModule(std::move(module));
    return r;
}

} // namespace platform
