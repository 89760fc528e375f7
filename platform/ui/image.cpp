/*
 * Reads an image's shape from its JSON name, registers its fields and tests whether a screen point
 * falls on it. The hit test asks the RectTransform on the same object for its pixel rectangle at
 * each call, so it follows layout changes. Without that component rectTransform() throws, while
 * hits() reports a miss.
 */
#include "platform/ui/image.h"

#include "platform/ui/icon_painter.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void FieldCodec<ImageShape>::read(const Json& j, ImageShape& v, LoadContext& ctx) {
    if (j == "rectangle") v = ImageShape::Rectangle;
    else if (j == "rounded") v = ImageShape::Rounded;
    else if (j == "circle") v = ImageShape::Circle;
    else if (j == "ring") v = ImageShape::Ring;
    else ctx.fail("expected \"rectangle\", \"rounded\", \"circle\" or \"ring\"");
}

VELOCORE_REGISTER(Image)

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.field("shape", &Image::shape);
    t.field("cornerRadius", &Image::cornerRadius).unit("px");
    t.field("ringThickness", &Image::ringThickness).unit("px");
    t.field("icon", &Image::icon);
    t.field("iconColor", &Image::iconColor);
    t.field("raycastTarget", &Image::raycastTarget);
}

RectTransform& Image::rectTransform() const {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) throw MissingReference("the image on '" + gameObject().name() + "' has no RectTransform");
    return *rt;
}

bool Image::hits(Vector2 p) const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return false;
    const Rect r = rt->pixelRect();
    if (!r.contains(p)) return false;
    if (shape == ImageShape::Circle || shape == ImageShape::Ring) {
        const Vector2 c = r.center();
        // Dividing by the half extents turns the ellipse into a unit circle. In a 200 x 100
        // rectangle, 50 right and 25 up of the centre gives (0.5, 0.5), 0.5 squared length, a hit;
        // 80 and 40 gives 1.28, a miss. A rectangle of zero size never gets here, as contains()
        // refuses it.
        const Vector2 d((p.x - c.x) / (r.width * 0.5f), (p.y - c.y) / (r.height * 0.5f));
        return glm::dot(d, d) <= 1.0f;
    }
    return true;
}

} // namespace platform
