/*
 * Carries one draw list and one list of GUI records through a frame. render empties both, takes
 * over the current screen size and paints the first canvases; recordGui then notes what the
 * immediate GUI covers, and afterGUI draws on top of it. All of them draw through the same
 * batcher, whose transform is shared state, so each pass resets it before painting. dumpJson reads
 * the records and so describes the latest pass.
 */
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

#include <algorithm>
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
    // At least one pixel each way, even for a window that reports 0. The draw list takes the new
    // size at the next render.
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
    // Cleared first so the last scene's answer does not linger. Any text but "show" or "hide", the
    // empty one included, leaves it unset and the scene's default can decide.
    storedSetting_.reset();
    if (stored == "show") storedSetting_ = true;
    if (stored == "hide") storedSetting_ = false;
}

void UiModule::sceneUnloading(Engine&, Scene&) { router_.reset(); }

Component* UiModule::activeCamera(Scene& scene) {
    // Looked up once and kept, null included, so the "Camera" type must be registered before the
    // first call.
    static const TypeInfo* camera = TypeRegistry::instance().find("Camera");
    if (!camera) return nullptr;
    for (const auto& o : scene.objects()) {
        if (!o || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            // Compares the exact dynamic type: a component derived from the camera type does not
            // match.
            if (c->enabled() && std::type_index(typeid(*c)) == camera->type) return c.get();
        }
    }
    return nullptr;
}

void UiModule::pointerEvents(Engine&, Scene& scene) {
    const Input* in = Input::current();
    if (!in) return;
    router_.invalidate();
    for (const PointerEvent& e : in->pointerEvents()) {
        // Finding the camera walks the scene's objects, so it is done for presses alone; other
        // phases pass null.
        router_.route(scene, e, e.phase == PointerEvent::Phase::Down ? activeCamera(scene) : nullptr);
    }
}

void UiModule::render(Engine&, Scene& scene) {
    // Emptied even with painting off, so nothing from an earlier pass stays in the list or the
    // dump.
    list_.clear();
    list_.screenWidth = width_;
    list_.screenHeight = height_;
    guiItems_.clear();
    batch_.setTransform(glm::mat3(1.0f));
    if (painting_) painter_.paint(scene, CanvasLayer::Hud, batch_, width_, height_);
    // The immediate GUI starts every pass from an untransformed, untinted screen.
    batch_.setTransform(glm::mat3(1.0f));
    GUI::setColor(Vector4(1.0f));
}

void UiModule::afterGUI(Engine&, Scene& scene) {
    // OnGUI code may have left its own matrix set, which would shift or turn the panels.
    batch_.setTransform(glm::mat3(1.0f));
    if (!painting_) return;
    painter_.paint(scene, CanvasLayer::Panel, batch_, width_, height_);
    AdsOverlay::paint(AdsSdk::provider().screen(), batch_, width_, height_);
}

namespace {

// A GUI rectangle (upper-left origin) through the GUI matrix, as the bounds of its corners in
// screen pixels from the lower left.
Rect toScreen(const glm::mat3& m, const Rect& r, float screenHeight) {
    // Starts inside out so the first corner sets all four bounds. With no transform and a height
    // of 720, a rectangle at (10, 20) sized 100 by 30 spans y 20 to 50 and comes back as (10, 670,
    // 100, 30).
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector2 c : {r.min(), Vector2(r.xMax(), r.y), Vector2(r.x, r.yMax()), Vector2(r.xMax(), r.yMax())}) {
        const glm::vec3 q = m * glm::vec3(c, 1.0f);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, screenHeight - y1, x1 - x0, y1 - y0};
}

Json rectJson(const Rect& r) { return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}; }

} // namespace

void UiModule::recordGui(std::string kind, const Rect& r, std::string text, std::optional<Rect> textBounds) {
    const float h = static_cast<float>(height_);
    // The matrix is read now, so a caller must record an item before changing the matrix it was
    // drawn with.
    const glm::mat3& m = batch_.transform();
    GuiItem item{std::move(kind), toScreen(m, r, h), std::move(text), std::nullopt};
    if (textBounds) item.textBounds = toScreen(m, *textBounds, h);
    guiItems_.push_back(std::move(item));
}

Json UiModule::dumpJson() const {
    Json out;
    const AdsOverlay::Box banner = AdsOverlay::bannerBox(width_, height_);
    // The banner box counts y from the top and the dump from the bottom: y 10 and height 50 on a
    // 720-pixel screen become 660.
    out["screen"] = {{"width", width_}, {"height", height_},
                     {"bannerStrip", rectJson({banner.x, static_cast<float>(height_) - banner.y - banner.h, banner.w,
                                               banner.h})}};
    Json gui = Json::array();
    for (const GuiItem& g : guiItems_) {
        Json item = {{"kind", g.kind}, {"rect", rectJson(g.rect)}, {"text", g.text}};
        if (g.textBounds) item["textBounds"] = rectJson(*g.textBounds);
        gui.push_back(std::move(item));
    }
    out["gui"] = std::move(gui);
    return out;
}

UiModule& installUi(Engine& engine, int w, int h) {
    auto module = std::make_unique<UiModule>(w, h);
    // Taken before the move, which leaves the pointer empty; the engine owns the module from then
    // on.
    UiModule& ui = *module;
    engine.addModule(std::move(module));
    return ui;
}

} // namespace platform
