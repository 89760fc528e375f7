/*
 * Works out how many pixels a canvas unit covers, whether a canvas is shown, and which scene's UI
 * list it is in. Enabling adds the canvas to the UiScene of its object's scene and disabling
 * removes it, so the two must stay paired. Size and visibility are computed afresh on each query,
 * not stored.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/screen.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/ui_scene.h"

#include <algorithm>
#include <cmath>

namespace platform {

void FieldCodec<CanvasScaleMode>::read(const Json& j, CanvasScaleMode& v, LoadContext& ctx) {
    if (j == "constantPixelSize") v = CanvasScaleMode::ConstantPixelSize;
    else if (j == "scaleWithScreenSize") v = CanvasScaleMode::ScaleWithScreenSize;
    else ctx.fail("expected \"constantPixelSize\" or \"scaleWithScreenSize\"");
}

void FieldCodec<CanvasLayer>::read(const Json& j, CanvasLayer& v, LoadContext& ctx) {
    if (j == "hud") v = CanvasLayer::Hud;
    else if (j == "panel") v = CanvasLayer::Panel;
    else ctx.fail("expected \"hud\" or \"panel\"");
}

VELOCORE_REGISTER(Canvas)

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("scaleMode", &Canvas::scaleMode);
    t.field("referenceResolution", &Canvas::referenceResolution).unit("px");
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleFactor", &Canvas::scaleFactor);
    t.field("layer", &Canvas::layer);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("touchControls", &Canvas::touchControls);
    t.field("showOnDesktop", &Canvas::showOnDesktop);
    // Whether it draws at the end of the run (a touch canvas may be hidden).
    t.dumpExtra([](const Canvas& c, Json& out) { out["shown"] = c.shown(); });
}

float Canvas::scale(int screenWidth, int screenHeight) const {
    float s = scaleFactor;
    // A zero or negative size would break the logarithms, so scaleFactor is used in that case.
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f &&
        referenceResolution.y > 0.0f && screenWidth > 0 && screenHeight > 0) {
        const float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
        const float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
        const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending logarithms gives a geometric mean: 1920x720 against 1280x720 has ratios 1.5 and
        // 1, and a match of 0.5 gives sqrt(1.5), about 1.22.
        s = std::exp2(lw + (lh - lw) * m);
    }
    // Guarantees callers a finite, positive scale, even when scaleFactor is zero, negative or not
    // a number.
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

float Canvas::scale() const { return scale(Screen::width(), Screen::height()); }

bool Canvas::shown() const {
    if (!touchControls) return true;
    const UiModule* ui = UiModule::current();
    if (!ui) return showOnDesktop;
    return ui->touchControlsShown(showOnDesktop);
}

void Canvas::OnEnable() {
    if (Scene* s = gameObject().scene()) s->extension<UiScene>().add(*this);
}

void Canvas::OnDisable() {
    if (Scene* s = gameObject().scene()) s->extension<UiScene>().remove(*this);
}

} // namespace platform
