/*
 * Passes immediate-mode draws to the current UI module: each call records the rectangle as given,
 * then adds the shape, picture or text to the module's 2D batch. Both steps happen just while the
 * module is painting; otherwise a draw has no effect. The matrix is kept by the module, or by a
 * fallback here when there is none, while the texture tint is one global that stays set until
 * setColor() changes it.
 */
#include "platform/ui/gui.h"

#include "platform/core/ref.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_module.h"

#include <cmath>

namespace platform {
namespace {
glm::mat3 g_fallbackMatrix{1.0f}; // used when no UI module runs
Vector4 g_color{1.0f};
} // namespace

void GUI::DrawTexture(const Rect& r, const Texture2D& image) {
    // Checked before the painting test, so an empty texture throws even when nothing would be
    // drawn.
    if (!image) throw MissingReference("GUI.DrawTexture was given no texture");
    if (UiModule* ui = UiModule::current(); ui && ui->painting()) {
        ui->recordGui("texture", r, image.name());
        ui->batch().texture(image, r.x, r.y, r.width, r.height, g_color);
    }
}

void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    if (UiModule* ui = UiModule::current(); ui && ui->painting()) {
        // Not fitted: a label runs past its rectangle as immediate GUIs have it; the dump says where.
        std::optional<Rect> bounds;
        // With no text or no valid font there is nothing to measure, and the record goes out
        // without bounds.
        if (!text.empty() && ui->batch().font().valid()) {
            bounds = TextLayout::place(ui->batch().font(), text, style.fontSize, r, style.alignment, false).bounds;
        }
        ui->recordGui("label", r, std::string(text), bounds);
        ui->batch().text(text, style.fontSize, r.x, r.y, r.width, r.height, style.alignment, style.textColor);
    }
}

void GUI::DrawRect(const Rect& r, const Vector4& color) {
    if (UiModule* ui = UiModule::current(); ui && ui->painting()) {
        ui->recordGui("rect", r, "");
        ui->batch().rect(r.x, r.y, r.width, r.height, color);
    }
}

glm::mat3 GUI::matrix() {
    const UiModule* ui = UiModule::current();
    return ui ? ui->guiMatrix() : g_fallbackMatrix;
}

void GUI::setMatrix(const glm::mat3& m) {
    if (UiModule* ui = UiModule::current()) ui->setGuiMatrix(m);
    else g_fallbackMatrix = m;
}

Vector4 GUI::color() { return g_color; }
void GUI::setColor(const Vector4& c) { g_color = c; }

void GUIUtility::RotateAroundPivot(float angle, Vector2 pivot) {
    const float a = angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    // Column-major: translate(pivot) * rotate(a) * translate(-pivot), applied after the current matrix.
    glm::mat3 toPivot(1.0f), rotate(1.0f), back(1.0f);
    toPivot[2] = glm::vec3(pivot, 1.0f);
    back[2] = glm::vec3(-pivot, 1.0f);
    // With y down this turns clockwise: at 90 degrees c is about 0 and s about 1, so a point 10
    // pixels right of the pivot lands 10 below it.
    rotate[0] = glm::vec3(c, s, 0.0f);
    rotate[1] = glm::vec3(-s, c, 0.0f);
    // Multiplying on the left keeps the earlier turns, so calls add up; to undo one, save matrix()
    // first and give it back to setMatrix().
    GUI::setMatrix(toPivot * rotate * back * GUI::matrix());
}

} // namespace platform
