/*
 * Turns presses on a control into a virtual key: Awake() resolves the name, the handlers count
 * pointers and hold() passes changes to Input.
 */
#include "platform/ui/touch_key.h"

#include "platform/input/input.h"

namespace platform {

VELOCORE_REGISTER(TouchKey)

void TouchKey::reflect(TypeBuilder<TouchKey>& t) {
    t.field("key", &TouchKey::key);
    t.operation("Press", &TouchKey::Press);
    t.operation("Release", &TouchKey::Release);
}

void TouchKey::Awake() {
    if (auto k = keyFromName(key)) code = *k;
    else Log::warning("TouchKey on '" + gameObject().name() + "': no key named '" + key + "'");
}

void TouchKey::OnPointerDown(PointerEventData&) {
    // Only the first finger presses and only the last one lifted releases.
    if (++pointers == 1) hold(true);
}

void TouchKey::OnPointerUp(PointerEventData&) {
    // The first test ignores a release that arrives after OnDisable() or Release() zeroed the
    // count.
    if (pointers > 0 && --pointers == 0) hold(false);
}

void TouchKey::OnDisable() {
    pointers = 0;
    hold(false);
}

void TouchKey::Press() {
    pointers = 1;
    hold(true);
}

void TouchKey::Release() {
    pointers = 0;
    hold(false);
}

void TouchKey::hold(bool held) {
    if (code == KeyCode::None) return;
    if (Input* input = Input::current()) input->setVirtualKey(code, held);
}

} // namespace platform
