// UiModule: puts the UI into the frame. At frame step 5 it routes every pointer change
// of the frame (fingers, the mouse, script pointer lines: one path) to the retained UI;
// at step 11 it builds the frame's one DrawList in the game's one 2D order: the HUD
// canvases, then what OnGUI draws (the gauges, through GUI), then the panel canvases,
// then the adverts. The renderer, when there is one, draws the list after the 3D view;
// a run where nothing draws the list (headless, no dump) turns painting off: the
// canvases are not walked and OnGUI's drawing calls add nothing.
#pragma once

#include "platform/core/engine_module.h"
#include "platform/ui/batcher2d.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_painter.h"
#include "platform/core/type_registry.h"

#include <glm/mat3x3.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Component;
class Engine;
class Scene;

class UiModule : public EngineModule {
public:
    static constexpr int defaultWidth = 1280, defaultHeight = 720;
    // The stored setting that shows ("show") or hides ("hide") the touch controls.
    static constexpr const char* touchControlsSetting = "TouchControls";

    UiModule(int screenWidth = defaultWidth, int screenHeight = defaultHeight);

    static UiModule* current();

    void setScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Shown or hidden by the player (--touch-controls); nothing: the stored setting, then
    // the scene's default. A touch on the screen shows them in any case.
    void setTouchControls(std::optional<bool> shown) { touchOverride_ = shown; }
    std::optional<bool> touchControlsOverride() const { return touchOverride_; }
    bool touchControlsShown(bool sceneDefault) const;

    void sceneLoaded(Engine& engine, Scene& scene) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    void pointerEvents(Engine& engine, Scene& scene) override;
    void render(Engine& engine, Scene& scene) override;
    // After OnGUI: the panel canvases, then what the ads service has on screen, over everything.
    void afterGUI(Engine& engine, Scene& scene) override;

    // Whether the frame's 2D list is built at all (on unless a run turns it off).
    void setPainting(bool on) { painting_ = on; }
    bool painting() const { return painting_; }

    // This frame's 2D drawing, in draw order.
    const DrawList& drawList() const { return list_; }
    Batcher2D& batch() { return batch_; }
    PointerRouter& router() { return router_; }
    // The canvases' painter, which keeps their geometry between frames.
    const UiPainter& painter() const { return painter_; }

    // The immediate GUI's drawing transform (reset to identity before each GUI pass).
    glm::mat3 guiMatrix() const { return batch_.transform(); }
    void setGuiMatrix(const glm::mat3& m) { batch_.setTransform(m); }

    // What the immediate GUI drew in the last GUI pass, for the dump and layout checks: the
    // kind ("texture", "label", "rect"), the screen rectangle it covers (pixels, origin lower
    // left; the bounds of a turned rectangle), the texture's name or the label's text, and for
    // a label the pixels its text covers.
    struct GuiItem {
        std::string kind;
        Rect rect;
        std::string text;
        std::optional<Rect> textBounds;
    };
    const std::vector<GuiItem>& guiItems() const { return guiItems_; }
    // Called by GUI: `rect` in GUI coordinates (upper-left origin, before the GUI matrix).
    void recordGui(std::string kind, const Rect& guiRect, std::string text, std::optional<Rect> guiTextBounds = {});
    // The screen, the banner strip kept for adverts, and guiItems(), as the dump writes them.
    Json dumpJson() const;

    // The camera the scene draws from now (the first enabled "Camera"), or null.
    static Component* activeCamera(Scene& scene);

private:
    int width_, height_;
    std::optional<bool> touchOverride_;
    std::optional<bool> storedSetting_;
    bool painting_ = true;
    DrawList list_;
    Batcher2D batch_;
    UiPainter painter_;
    PointerRouter router_;
    std::vector<GuiItem> guiItems_;
};

// Adds the UI module to the engine; returns it.
UiModule& installUi(Engine& engine, int screenWidth = UiModule::defaultWidth,
                    int screenHeight = UiModule::defaultHeight);

} // namespace platform
