/*
 * Finds where a UI rectangle lies by climbing the hierarchy: canvasRect() asks the nearest
 * RectTransform above for its rectangle, and so on up, until a canvas supplies the screen size
 * divided by its scale. Results are in canvas units; pixelRect() multiplies them by the scale and
 * screenPointToLocalPoint() goes the other way. Nothing is cached, so a call sees the current
 * fields but walks the chain again.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

#include <cmath>

namespace platform {

VELOCORE_REGISTER(RectTransform)

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition).unit("px");
    t.field("sizeDelta", &RectTransform::sizeDelta).unit("px");
    // Where it is on the screen at the end of the run: pixels, origin lower left.
    t.dumpExtra([](const RectTransform& rt, Json& out) {
        const Rect r = rt.pixelRect();
        out["pixelRect"] = {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
    });
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Rect RectTransform::canvasRectIn(Rect parent) const {
    const Vector2 aMin = parent.min() + parent.size() * anchorMin;
    const Vector2 aMax = parent.min() + parent.size() * anchorMax;
    // In a parent 800 wide at x 0, with anchors and pivot at 0.5, anchoredPosition 10 and
    // sizeDelta 100, the anchor gap is 0: the width is 100, the pivot lands at 410 and the left
    // edge at 360. With anchors 0 and 1, position 0 and sizeDelta -20 the width is 780, from 10 to
    // 790.
    const Vector2 size = (aMax - aMin) + sizeDelta;
    const Vector2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const Vector2 min = pivotAt - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::canvasRect() const {
    // The parent's rectangle: the nearest RectTransform above, up to the canvas whose
    // rectangle is the screen.
    const Transform* parent = transform().parent();
    const Canvas* own = gameObject().GetComponent<Canvas>();
    // An object that carries a canvas itself covers the screen, and its own anchors, position and
    // size are ignored.
    if (own) {
        const float s = own->scale();
        return {0.0f, 0.0f, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
    }
    for (; parent; parent = parent->parent()) {
        // Looked for before the canvas; on a parent with both, its canvasRect() already returns
        // the full screen in canvas units.
        if (const auto* rt = parent->gameObject().GetComponent<RectTransform>()) return canvasRectIn(rt->canvasRect());
        if (const auto* c = parent->gameObject().GetComponent<Canvas>()) {
            const float s = c->scale();
            return canvasRectIn({0.0f, 0.0f, static_cast<float>(Screen::width()) / s,
                                 static_cast<float>(Screen::height()) / s});
        }
    }
    // With no canvas above, one unit is one pixel, which agrees with canvasScale() returning 1.
    return canvasRectIn({0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Rect RectTransform::rect() const {
    const Rect r = canvasRect();
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

float RectTransform::canvasScale() const {
    const Canvas* c = canvas();
    return c ? c->scale() : 1.0f;
}

Rect RectTransform::pixelRect() const {
    const Rect r = canvasRect();
    const float s = canvasScale();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool RectTransform::screenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    const Canvas* c = canvas();
    if (!c) return false;
    const float s = c->scale();
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones, before the division below.
    if (!(s > 0.0f) || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
    const Rect r = canvasRect();
    const Vector2 pivotAt = r.min() + r.size() * pivot;
    local = screenPoint / s - pivotAt;
    return true;
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Component*, Vector2& local) {
    return rect.screenPointToLocalPoint(screenPoint, local);
}

} // namespace platform
