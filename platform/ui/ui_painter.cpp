#include "platform/ui/ui_painter.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/batcher2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_scene.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

void paintImage(const Image& image, const Rect& px, float scale, float screenHeight, bool pressed, Batcher2D& b) {
    const float x = px.x, y = screenHeight - px.yMax(), w = px.width, h = px.height;
    Vector4 color = image.color;
    if (pressed) color = Vector4(Vector3(color) * 0.7f, std::min(color.a * 1.2f, 1.0f));
    if (image.sprite) {
        b.texture(image.sprite, x, y, w, h, color);
    } else {
        switch (image.shape) {
        case ImageShape::Rectangle: b.rect(x, y, w, h, color); break;
        case ImageShape::Rounded: b.roundedRect(x, y, w, h, image.cornerRadius * scale, color); break;
        case ImageShape::Circle: b.ellipse(x + w * 0.5f, y + h * 0.5f, w * 0.5f, h * 0.5f, color); break;
        case ImageShape::Ring:
            b.ring(x + w * 0.5f, y + h * 0.5f, std::min(w, h) * 0.5f, image.ringThickness * scale, color);
            break;
        }
    }
    if (!image.icon.empty()) IconPainter::draw(b, image.icon.name, x, y, w, h, image.iconColor);
}

void paintTree(const Transform& t, float scale, float screenHeight, Batcher2D& b) {
    const GameObject& o = t.gameObject();
    if (!o.activeSelf()) return;
    if (const auto* rt = o.GetComponent<RectTransform>()) {
        const Rect px = rt->pixelRect();
        if (const auto* image = o.GetComponent<Image>(); image && image->enabled()) {
            const auto* button = o.GetComponent<Button>();
            paintImage(*image, px, scale, screenHeight, button && button->pressed(), b);
        }
        if (const auto* text = o.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            const int size = text->pixelSize();
            const float top = screenHeight - px.yMax();
            const float off = std::max(1.0f, std::round(scale));
            b.text(text->text, size, px.x + off, top + off, px.width, px.height, text->alignment, text->shadowColor, true);
            b.text(text->text, size, px.x, top, px.width, px.height, text->alignment, text->color, true);
        }
    }
    for (const Transform* child : t.children()) paintTree(*child, scale, screenHeight, b);
}

} // namespace

void UiPainter::paint(Scene& scene, CanvasLayer layer, Batcher2D& b, int, int screenHeight) {
    const UiScene* ui = scene.findExtension<UiScene>();
    if (!ui) return;
    for (Canvas* canvas : ui->canvases()) {
        if (canvas->layer != layer || !canvas->shown()) continue;
        paintTree(canvas->transform(), canvas->scale(), static_cast<float>(screenHeight), b);
    }
}

} // namespace platform
