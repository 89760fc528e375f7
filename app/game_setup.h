// installGame: the engine modules every run of the game needs, headless or in a
// window: the input facade over `backend`, the physics, the animators, the ads SDK's
// frame hook, then the UI (at 1280 x 720 until told the real screen size). The windowed
// path adds its renderer after this.
#pragma once

#include "platform/core/engine.h"
#include "platform/input/input_backend.h"

#include <memory>

namespace app {

void installGame(platform::Engine& engine, std::unique_ptr<platform::InputBackend> backend);

} // namespace app
