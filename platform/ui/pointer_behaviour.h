// PointerBehaviour: the base of components that take pointer events (buttons, the
// on-screen joysticks). A pointer going down is offered to the object under it, and
// up its parents, until an object carries one of these; from then on that pointer's
// drags and its release go to that object's pointer behaviours, wherever it moves.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/ui/pointer_event_data.h"

namespace platform {

class PointerBehaviour : public Behaviour {};

} // namespace platform
