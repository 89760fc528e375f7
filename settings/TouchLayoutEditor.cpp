/*
 * Lets the player move and resize the touch controls by dragging them on the screen. Pointer
 * positions are turned into millimetres and tested against the TouchLayout's rectangles; a drag
 * hands the changed rectangle back through place, and the release calls storeEdits. The held name,
 * pointer id, resizing flag and grab offset carry one gesture from press to release, with pointer
 * -1 meaning none. OnGUI draws its frames from the same rectangles.
 */
#include "settings/TouchLayoutEditor.h"

#include "input/TouchLayout.h"
#include "platform/input/display.h"
#include "platform/ui/gui.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_module.h"

using namespace platform;

VELOCORE_REGISTER(TouchLayoutEditor)

void TouchLayoutEditor::reflect(TypeBuilder<TouchLayoutEditor>& t) {
    t.field("handleMillimetres", &TouchLayoutEditor::handleMillimetres, ValueRange{1.0, 30.0}).unit("mm");
}

namespace {

// Screen pixels (origin lower left) to millimetres from the lower-left corner.
Vector2 toMillimetres(Vector2 pixels) { return pixels / Display::pixelsFromMillimetres(1.0f); }

bool contains(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax(); }

} // namespace

TouchLayout* TouchLayoutEditor::layout() const { return gameObject().scene()->FindObjectOfType<TouchLayout>(); }

void TouchLayoutEditor::OnEnable() {
    // The controls show while they are edited, on a desktop too.
    if (UiModule* ui = UiModule::current()) {
        // Kept so that OnDisable can put back whatever override was in force before editing.
        touchControlsBefore = ui->touchControlsOverride();
        ui->setTouchControls(true);
    }
}

void TouchLayoutEditor::OnDisable() {
    if (UiModule* ui = UiModule::current()) ui->setTouchControls(touchControlsBefore);
    // Ends a drag cut short by the editor closing, without a call to storeEdits.
    held.clear();
    pointer = -1;
}

void TouchLayoutEditor::OnPointerDown(PointerEventData& event) {
    TouchLayout* l = layout();
    if (!l || pointer != -1) return; // one control at a time
    const Vector2 p = toMillimetres(event.position);
    // The topmost control first: the later in the layout, the higher it is drawn.
    const std::vector<std::string> names = l->controls();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const Rect r = *l->rectOf(*it);
        // Centred on the upper-right corner: with 8 mm handles and a corner at (30, 20), it covers
        // 26 to 34 across and 16 to 24 up. It is tested before the body, so it wins where they
        // overlap.
        const Rect handle(r.xMax() - handleMillimetres * 0.5f, r.yMax() - handleMillimetres * 0.5f, handleMillimetres,
                          handleMillimetres);
        // The corner square reaches half outside the control, so a small control can still be grown.
        if (contains(handle, p)) {
            resizing = true;
            // The offset from the corner keeps the control from jumping to the finger on the first
            // drag.
            grab = p - Vector2(r.xMax(), r.yMax());
        } else if (contains(r, p)) {
            resizing = false;
            grab = p - r.min();
        } else {
            continue;
        }
        held = *it;
        pointer = event.pointerId;
        return;
    }
}

void TouchLayoutEditor::OnPointerDrag(PointerEventData& event) {
    TouchLayout* l = layout();
    if (!l || held.empty() || event.pointerId != pointer) return;
    const Vector2 p = toMillimetres(event.position);
    Rect r = *l->rectOf(held);
    if (resizing) {
        // The lower-left corner stays put: with r.x at 10 and the corner dragged to 35, the width
        // becomes 25.
        const Vector2 corner = p - grab;
        r.width = corner.x - r.x;
        r.height = corner.y - r.y;
    } else {
        r.x = p.x - grab.x;
        r.y = p.y - grab.y;
    }
    l->place(held, r);
}

void TouchLayoutEditor::OnPointerUp(PointerEventData& event) {
    if (event.pointerId != pointer) return;
    if (TouchLayout* l = layout(); l && !held.empty()) l->storeEdits();
    held.clear();
    pointer = -1;
}

void TouchLayoutEditor::OnGUI() {
    TouchLayout* l = layout();
    if (!l) return;
    const float mm = Display::pixelsFromMillimetres(1.0f);
    const float H = static_cast<float>(Screen::height());
    // Lines are 0.3 mm thick but at least 2 pixels: at 4 pixels per mm, 1.2 becomes 2.
    const float line = std::max(2.0f, 0.3f * mm);
    for (const std::string& name : l->controls()) {
        const Rect r = *l->rectOf(name);
        // The GUI's rectangles run from the upper left, y down.
        const Rect px(r.x * mm, H - r.yMax() * mm, r.width * mm, r.height * mm);
        const Vector4 colour = name == held ? Vector4(1.0f, 0.55f, 0.1f, 1.0f) : Vector4(1.0f, 1.0f, 1.0f, 0.85f);
        GUI::DrawRect({px.x, px.y, px.width, line}, colour);
        GUI::DrawRect({px.x, px.yMax() - line, px.width, line}, colour);
        GUI::DrawRect({px.x, px.y, line, px.height}, colour);
        GUI::DrawRect({px.xMax() - line, px.y, line, px.height}, colour);
        const float h = handleMillimetres * 0.5f * mm;
        // Marks only the quarter of the handle that lies inside the control; the touch area
        // reaches as far again beyond the corner.
        GUI::DrawRect({px.xMax() - h, px.y, h, h}, colour);
    }
}
