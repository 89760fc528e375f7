// Image: a coloured shape or a picture filling its RectTransform's rectangle. Shapes
// are drawn by our own code: a rectangle, a rounded rectangle (`cornerRadius` in canvas
// units), a circle or ellipse, or a ring (`ringThickness`). An `icon` (see IconPainter)
// is drawn over it in `iconColor`. With `raycastTarget` it catches pointers: the
// topmost target under a pointer is the object under the pointer; a circle or ring
// catches only inside its ellipse.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/texture_library.h"

#include <string>

namespace platform {

enum class ImageShape { Rectangle, Rounded, Circle, Ring };

template <> struct FieldCodec<ImageShape> {
    static Json schema() { return {{"type", "enum"}, {"values", {"rectangle", "rounded", "circle", "ring"}}}; }
    static void read(const Json& j, ImageShape& v, LoadContext& ctx);
    static void remap(ImageShape&, const RefRemap&) {}
    static Json write(const ImageShape& v) {
        constexpr const char* names[] = {"rectangle", "rounded", "circle", "ring"};
        return names[static_cast<int>(v)];
    }
};

class RectTransform;

class Image : public Behaviour {
    VELOCORE_COMPONENT(Image)
public:
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Texture2D sprite; // drawn tinted by `color` when set, instead of the shape
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 12.0f;
    float ringThickness = 6.0f;
    IconName icon;
    Vector4 iconColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // The RectTransform on the same object (the rectangle this image fills).
    RectTransform& rectTransform() const;
    // Whether a screen point (pixels, lower-left origin) falls on the image's shape.
    bool hits(Vector2 screenPoint) const;
};

} // namespace platform
