// The physics engine module: one physics world per scene, stepped inside each
// fixed step (4 sub-steps of 5 ms: wheel colliders, damping, spin clamp, rigid
// bodies), then poses written back to the transforms and trigger events sent.
#pragma once

#include "platform/core/engine.h"

namespace platform {

void installPhysics(Engine& engine);

} // namespace platform
