/*
 * Paints one layer's canvases, redoing a canvas only when something it draws from has changed. For
 * each shown canvas, writeKey turns its state into bytes; if they equal the kept key, the stored
 * geometry is appended as it is, otherwise paintTree fills it again first. The two walks must stay
 * in step: a property that paintTree starts to read has to go into writeKey too, or a change to it
 * would leave the old picture on screen.
 */
#include "platform/ui/ui_painter.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/batcher2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// Appends what a canvas draws from to its key, as raw bytes.
class KeyWriter {
public:
    explicit KeyWriter(std::vector<unsigned char>& out) : out_(out) {}
    template <typename T> void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto at = out_.size();
        out_.resize(at + sizeof(T));
        std::memcpy(out_.data() + at, &value, sizeof(T));
    }
    // Without this overload a view would be stored as its pointer and length, missing text edited
    // in place. Callers wrap a std::string in a view because the template rejects it. The length
    // goes first so that "ab", "c" and "a", "bc" give different keys.
    void put(std::string_view text) {
        put(text.size());
        out_.insert(out_.end(), text.begin(), text.end());
    }

private:
    std::vector<unsigned char>& out_;
};

// Everything paintTree reads, in the order it reads it.
void writeKey(const Transform& t, KeyWriter& k) {
    const GameObject& o = t.gameObject();
    k.put(&o);
    k.put(o.activeSelf());
    // Nothing below an inactive object is drawn, so changes there need no repaint.
    if (!o.activeSelf()) return;
    if (const auto* rt = o.GetComponent<RectTransform>()) {
        k.put(rt->pixelRect());
        const auto* image = o.GetComponent<Image>();
        // A missing image and a disabled one write the same flag, since both draw nothing.
        k.put(image && image->enabled());
        if (image && image->enabled()) {
            const auto* button = o.GetComponent<Button>();
            k.put(button && button->pressed());
            k.put(image->color);
            k.put(image->sprite.pixels());
            // The pointer shows a swapped sprite; the version shows new pixels behind the same
            // pointer.
            if (image->sprite) k.put(image->sprite.pixels()->version);
            k.put(image->shape);
            k.put(image->cornerRadius);
            k.put(image->ringThickness);
            k.put(std::string_view(image->icon.name));
            k.put(image->iconColor);
        }
        const auto* text = o.GetComponent<Text>();
        k.put(text && text->enabled());
        if (text && text->enabled()) {
            k.put(std::string_view(text->text));
            k.put(text->pixelSize());
            k.put(text->alignment);
            k.put(text->color);
            k.put(text->shadowColor);
        }
    }
    // The count records the tree's shape. A holding B holding C writes 1, 1, 0, while A holding
    // both B and C writes 2, 0, 0; without it the two could give equal bytes.
    k.put(t.children().size());
    for (const Transform* child : t.children()) writeKey(*child, k);
}

void paintImage(const Image& image, const Rect& px, float scale, float screenHeight, bool pressed, Batcher2D& b) {
    // Layout counts y from the bottom, the batcher from the top: y 20 and height 50 on a 720-pixel
    // screen give 650.
    const float x = px.x, y = screenHeight - px.yMax(), w = px.width, h = px.height;
    Vector4 color = image.color;
    // Darker but more solid while pressed: white at alpha 0.5 becomes 0.7 grey at alpha 0.6. The
    // icon keeps its own colour.
    if (pressed) color = Vector4(Vector3(color) * 0.7f, std::min(color.a * 1.2f, 1.0f));
    if (image.sprite) {
        b.texture(image.sprite, x, y, w, h, color);
    } else {
        switch (image.shape) {
        case ImageShape::Rectangle: b.rect(x, y, w, h, color); break;
        case ImageShape::Rounded: b.roundedRect(x, y, w, h, image.cornerRadius * scale, color); break;
        case ImageShape::Circle: b.ellipse(x + w * 0.5f, y + h * 0.5f, w * 0.5f, h * 0.5f, color); break;
        case ImageShape::Ring:
            // The shorter side sets the radius, so a ring stays round where a circle stretches
            // into an ellipse.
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
            // The shadow moves by whole pixels and by at least one: scale 2.4 gives 2, scale 0.4
            // rounds to 0 and is raised to 1. It is drawn first so the text lies over it.
            const float off = std::max(1.0f, std::round(scale));
            b.text(text->text, size, px.x + off, top + off, px.width, px.height, text->alignment, text->shadowColor, true);
            b.text(text->text, size, px.x, top, px.width, px.height, text->alignment, text->color, true);
        }
    }
    // Children come after their parent and so appear on top of it.
    for (const Transform* child : t.children()) paintTree(*child, scale, screenHeight, b);
}

} // namespace

void UiPainter::paint(Scene& scene, CanvasLayer layer, Batcher2D& b, int screenWidth, int screenHeight) {
    ++pass_;
    Counts& counts = counts_[static_cast<int>(layer)];
    counts = {};
    if (const UiScene* ui = scene.findExtension<UiScene>()) {
        const TexturePixels* atlas = b.font().atlas().pixels();
        for (Canvas* canvas : ui->canvases()) {
            if (canvas->layer != layer || !canvas->shown()) continue;
            const float scale = canvas->scale();
            key_.clear();
            KeyWriter k(key_);
            k.put(screenWidth);
            k.put(screenHeight);
            k.put(scale);
            // A changed atlas repaints every shown canvas. The version is read before painting, so
            // if a canvas's own text changes the atlas, that canvas repaints once more in the next
            // pass.
            k.put(atlas ? atlas->version : 0);
            writeKey(canvas->transform(), k);
            Kept& kept = kept_[canvas];
            kept.layer = layer;
            kept.pass = pass_;
            if (!kept.painted || kept.key != key_) {
                // Swapping hands the old key's buffer back to key_ for the next canvas to reuse.
                kept.key.swap(key_);
                kept.painted = true;
                kept.geometry.clear();
                // A separate batcher keeps this canvas's geometry apart, while the shared font
                // keeps its glyphs in the same atlas.
                Batcher2D own(kept.geometry, &b.font());
                paintTree(canvas->transform(), scale, static_cast<float>(screenHeight), own);
                ++counts.repainted;
            } else {
                ++counts.reused;
            }
            b.append(kept.geometry);
        }
    }
    // Canvases of this layer not shown now (or gone) let their geometry go.
    for (auto it = kept_.begin(); it != kept_.end();) {
        // The layer test matters because pass_ rises on every call: if the HUD paints as pass 7
        // and the panels as pass 8, the HUD's entries look old during pass 8 and would be dropped
        // and repainted each frame.
        if (it->second.layer == layer && it->second.pass != pass_) it = kept_.erase(it);
        else ++it;
    }
}

} // namespace platform
