// PointerEventData: what a control learns about a pointer in OnPointerDown, -Drag and
// -Up. Positions are screen pixels from the lower-left corner, as in input scripts.
#pragma once

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/math/math_types.h"

namespace platform {

struct PointerEventData {
    int pointerId = 0;           // -1 the mouse, otherwise the finger or script pointer id
    bool touch = false;          // a finger (or a script line standing in for one)
    Vector2 position{0.0f};      // now
    Vector2 pressPosition{0.0f}; // where it went down
    Vector2 delta{0.0f};         // since the last event of this pointer
    // The camera that was active when the pointer went down; empty when the scene had none.
    Ref<Component> pressEventCamera;
    // The control that took the pointer's down event: drags and the release go to it.
    Ref<GameObject> pointerPress;
    // The topmost raycast target under the pointer now; empty over nothing.
    Ref<GameObject> objectUnderPointer;
};

} // namespace platform
