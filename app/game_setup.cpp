#include "app/game_setup.h"

#include "app/ads_input_gate.h"
#include "platform/anim/anim_module.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_module.h"
#include "platform/services/ads/ads_module.h"
#include "platform/ui/ui_module.h"

namespace app {

void installGame(platform::Engine& engine, std::unique_ptr<platform::InputBackend> backend) {
    platform::installInput(engine, std::make_unique<AdsInputGate>(std::move(backend)));
    platform::installPhysics(engine);
    platform::installAnimation(engine);
    engine.addModule(std::make_unique<platform::AdsModule>());
    platform::installUi(engine);
}

} // namespace app
