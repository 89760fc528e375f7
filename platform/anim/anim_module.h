// The animation engine module: at frame step 8 every active, enabled Animator of
// the scene advances by the frame time (scaled, so a paused game holds its pose),
// poses its bones, runs its IK pass and applies it.
#pragma once

#include "platform/core/engine.h"

namespace platform {

void installAnimation(Engine& engine);

} // namespace platform
