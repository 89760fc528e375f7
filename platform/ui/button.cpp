/*
 * Counts the pointers held on a control and turns a release over it into a click, which bumps one
 * program-wide count before running the configured calls.
 */
#include "platform/ui/button.h"

namespace platform {

VELOCORE_REGISTER(Button)

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick);
    t.field("interactable", &Button::interactable);
    t.operation("Click", &Button::Click);
}

void Button::OnPointerDown(PointerEventData&) {
    if (interactable) ++held_;
}

void Button::OnPointerUp(PointerEventData& event) {
    // A press refused while not interactable was never counted, so its release must not take held_
    // below zero.
    if (held_ == 0) return;
    --held_;
    // A click only when released over the button itself (or something on it).
    GameObject* under = event.objectUnderPointer.get();
    if (!under || !interactable) return;
    if (&under->transform() == &transform() || under->transform().IsChildOf(transform())) Click();
}

namespace {
std::uint64_t clicks = 0;
} // namespace

std::uint64_t Button::clickCount() { return clicks; }

void Button::Click() {
    ++clicks;
    for (const ButtonCall& call : onClick) call.invoke();
}

} // namespace platform
