// Canvas: the root of a screen-space overlay of retained UI. Its rectangle is the whole
// screen, measured in canvas units: one unit is `scale()` pixels. With the
// "scaleWithScreenSize" mode a layout made for `referenceResolution` keeps its
// proportions from a small phone to a 4K monitor (the width and height ratios blended
// in log space by `matchWidthOrHeight`, 0 width .. 1 height); "constantPixelSize" uses
// `scaleFactor` as it is. Canvases draw in `sortingOrder`, later ones on top.
//
// A canvas with `touchControls` holds on-screen controls for touch screens: it shows
// when the player asked for them (setting "TouchControls" = "show" or "hide", or the
// --touch-controls switch), otherwise as soon as a finger touches the screen, otherwise
// as `showOnDesktop` says. The keyboard keeps working beside it (the game's input follows
// whichever the player moved last).
#pragma once

#include "platform/core/core.h"

namespace platform {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Which band of the one 2D draw order a canvas belongs to: HUD canvases (touch controls, the
// HUD line, prompts) draw first and the immediate GUI (the gauges) after them in the same
// band; panels (pause, zone choices, the keys page) draw over the whole HUD; adverts over
// everything. See platform/README.md.
enum class CanvasLayer { Hud, Panel };

template <> struct FieldCodec<CanvasLayer> {
    static Json schema() { return {{"type", "enum"}, {"values", {"hud", "panel"}}}; }
    static void read(const Json& j, CanvasLayer& v, LoadContext& ctx);
    static void remap(CanvasLayer&, const RefRemap&) {}
    static Json write(const CanvasLayer& v) { return v == CanvasLayer::Hud ? "hud" : "panel"; }
};

template <> struct FieldCodec<CanvasScaleMode> {
    static Json schema() { return {{"type", "enum"}, {"values", {"constantPixelSize", "scaleWithScreenSize"}}}; }
    static void read(const Json& j, CanvasScaleMode& v, LoadContext& ctx);
    static void remap(CanvasScaleMode&, const RefRemap&) {}
    static Json write(const CanvasScaleMode& v) {
        return v == CanvasScaleMode::ConstantPixelSize ? "constantPixelSize" : "scaleWithScreenSize";
    }
};

class Canvas : public Behaviour {
    VELOCORE_COMPONENT(Canvas)
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280.0f, 720.0f}; // pixels the layout was made for
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f; // pixels per unit in constantPixelSize mode
    CanvasLayer layer = CanvasLayer::Hud;
    int sortingOrder = 0; // within the layer
    bool touchControls = false;
    bool showOnDesktop = true;

    // Pixels per canvas unit on a screen of this size (> 0).
    float scale(int screenWidth, int screenHeight) const;
    // On the current screen.
    float scale() const;
    // Whether it draws and takes pointers now.
    bool shown() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
