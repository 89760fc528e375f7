// RectTransform: the rectangle of a UI object inside its parent's rectangle (or the
// canvas's, for a direct child of a canvas), in canvas units with the origin at the
// lower left. The anchors are fractions of the parent rectangle; the pivot is a
// fraction of the object's own rectangle; `anchoredPosition` places the pivot relative
// to the anchor point; `sizeDelta` is how much bigger the rectangle is than the gap
// between its anchors (its size, when both anchors coincide). The transform's rotation
// and scale do not apply to UI rectangles.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/rect.h"

namespace platform {

class Canvas;

class RectTransform : public Behaviour {
    VELOCORE_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The canvas this rectangle lies in (nearest up the hierarchy), or null.
    Canvas* canvas() const;
    // Own rectangle relative to the pivot, canvas units.
    Rect rect() const;
    // In canvas units from the canvas's lower-left corner.
    Rect canvasRect() const;
    // In screen pixels from the lower-left corner of the screen.
    Rect pixelRect() const;
    // Screen pixels per canvas unit (1 outside any canvas).
    float canvasScale() const;

    void setAnchoredPosition(Vector2 p) { anchoredPosition = p; }

    // The screen point (pixels, lower-left origin) in this rectangle's local coordinates:
    // canvas units relative to the pivot. False, leaving `local` alone, when the rectangle
    // lies in no canvas or the canvas cannot map screen points.
    bool screenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;

    // The scripting form; `camera` is the press camera of the event (overlay canvases
    // need none).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Component* camera, Vector2& local);

private:
    Rect canvasRectIn(Rect parent) const;
};

} // namespace platform
