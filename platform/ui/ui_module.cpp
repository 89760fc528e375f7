#include "platform/ui/ui_module.h"

#include "platform/services/ads/ads_sdk.h"
#include "platform/ui/ads_overlay.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/input/input.h"
#include "platform/services/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_scene.h"
#include "platform/ui/ui_painter.h"

#include <typeindex>

namespace platform {

UiModule::UiModule(int w, int h) : width_(w), height_(h), batch_(list_) {
    list_.screenWidth = w;
    list_.screenHeight = h;
}

UiModule* UiModule::current() {
    Engine* e = Engine::current();
    return e ? e->module<UiModule>() : nullptr;
}

void UiModule::setScreenSize(int w, int h) {
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
}

bool UiModule::touchControlsShown(bool sceneDefault) const {
    const Input* in = Input::current();
    if (in && in->touchSeen()) return true;
    if (touchOverride_) return *touchOverride_;
    if (storedSetting_) return *storedSetting_;
    return sceneDefault;
}

void UiModule::sceneLoaded(Engine&, Scene&) {
    const std::string stored = Settings::GetString(touchControlsSetting);
    storedSetting_.reset();
    if (stored == "show") storedSetting_ = true;
    if (stored == "hide") storedSetting_ = false;
}

void UiModule::sceneUnloading(Engine&, Scene&) { router_.reset(); }

Component* UiModule::activeCamera(Scene& scene) {
    static const TypeInfo* camera = TypeRegistry::instance().find("Camera");
    if (!camera) return nullptr;
    for (const auto& o : scene.objects()) {
        if (!o || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (c->enabled() && std::type_index(typeid(*c)) == camera->type) return c.get();
        }
    }
    return nullptr;
}

void UiModule::pointerEvents(Engine&, Scene& scene) {
    if (const UiScene* ui = scene.findExtension<UiScene>()) {
        for (Canvas* canvas : ui->canvases()) {
            GameObject* other = canvas->touchControls ? canvas->replaces.get() : nullptr;
            if (other && other->activeSelf() == canvas->shown()) other->SetActive(!canvas->shown());
        }
    }
    const Input* in = Input::current();
    if (!in) return;
    router_.invalidate();
    for (const PointerEvent& e : in->pointerEvents()) {
        router_.route(scene, e, e.phase == PointerEvent::Phase::Down ? activeCamera(scene) : nullptr);
    }
}

void UiModule::render(Engine&, Scene& scene) {
    list_.clear();
    list_.screenWidth = width_;
    list_.screenHeight = height_;
    batch_.setTransform(glm::mat3(1.0f));
    if (painting_) UiPainter::paint(scene, batch_, width_, height_);
    // The immediate GUI starts every pass from an untransformed, untinted screen.
    batch_.setTransform(glm::mat3(1.0f));
    GUI::setColor(Vector4(1.0f));
}

void UiModule::afterGUI(Engine&, Scene&) {
    batch_.setTransform(glm::mat3(1.0f));
    if (painting_) AdsOverlay::paint(AdsSdk::provider().screen(), batch_, width_, height_);
}

UiModule& installUi(Engine& engine, int w, int h) {
    auto module = std::make_unique<UiModule>(w, h);
    UiModule& ui = *module;
    engine.addModule(std::move(module));
    return ui;
}

} // namespace platform
