#include "app/game_setup.h"

#include "platform/anim/anim_module.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_module.h"

namespace app {

void installGame(platform::Engine& engine, std::unique_ptr<platform::InputBackend> backend) {
    platform::installInput(engine, std::move(backend));
    platform::installPhysics(engine);
    platform::installAnimation(engine);
}

} // namespace app
