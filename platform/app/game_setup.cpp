/*
 * Adds input, which takes over the given back end, and then physics to the engine.
 */
#include "platform/app/game_setup.h"

#include "platform/input/input_module.h"
#include "platform/physics/physics_module.h"

namespace platform {

void installGame(Engine& engine, std::unique_ptr<InputBackend> backend) {
    installInput(engine, std::move(backend));
    installPhysics(engine);
}

} // namespace platform
