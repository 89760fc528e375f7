/*
 * Turns presses on a button into writes to one hub axis, counting fingers so that a lift zeroes
 * the axis only when none remain.
 */
#include "input/touchPedal.h"

#include "bike/controlHub.h"

using namespace platform;

VELOCORE_REGISTER(touchPedal)

void touchPedal::reflect(TypeBuilder<touchPedal>& t) {
    t.field("axis", &touchPedal::axis);
    t.field("value", &touchPedal::value, ValueRange{-1.0, 1.0});
}

void touchPedal::Start() { controlHub::find(ctrlHub, outsideControls); }

float& touchPedal::target() {
    controlHub& hub = *outsideControls;
    return axis == "Vertical" ? hub.Vertical : hub.Horizontal;
}

void touchPedal::OnPointerDown(PointerEventData&) {
    ++fingers;
    if (axis == "Horizontal") ++steerFingers;
    target() = value;
}

void touchPedal::OnPointerUp(PointerEventData&) {
    // After a disable the count is already 0, so a late lift is ignored and neither count goes
    // negative.
    if (fingers == 0) return;
    --fingers;
    if (axis == "Horizontal") --steerFingers;
    if (fingers == 0) target() = 0.0f;
}

void touchPedal::OnDisable() { release(); }

void touchPedal::release() {
    if (axis == "Horizontal") steerFingers -= fingers;
    fingers = 0;
}
