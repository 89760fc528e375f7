#include "app/game_setup.h"

#include "platform/input/input_module.h"
#include "platform/physics/physics_module.h"
#include "platform/ui/ui_module.h"

namespace app {

void installGame(platform::Engine& engine, std::unique_ptr<platform::InputBackend> backend) {
    platform::installInput(engine, std::move(backend));
    platform::installPhysics(engine);
    platform::installUi(engine);
}

} // namespace app
