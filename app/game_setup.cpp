/*
 * Assembles a run's engine modules in one fixed order, taking ownership of the input backend on
 * the way.
 */
#include "app/game_setup.h"

#include "platform/services/lifecycle_module.h"
#include "platform/audio/loopback_audio_backend.h"
#include "app/ads_input_gate.h"
#include "app/ads_mute.h"
#include "app/ads_time_hold.h"
#include "app/sound_volumes.h"
#include "platform/anim/anim_module.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_module.h"
#include "platform/services/ads/ads_module.h"
#include "platform/ui/ui_module.h"

#include <iostream>

namespace app {

void installGame(platform::Engine& engine, std::unique_ptr<platform::InputBackend> backend,
                 platform::AudioOutput audio) {
    // The gate wraps the devices, so the input module polls them only through it.
    platform::installInput(engine, std::make_unique<AdsInputGate>(std::move(backend)));
    platform::installPhysics(engine);
    platform::installAnimation(engine);
    engine.addModule(std::make_unique<platform::AdsModule>());
    engine.addModule(std::make_unique<AdsMute>()); // after the ads service's frame, before the mix
    // Asks the ads provider whether an advert covers the screen, so it too follows AdsModule.
    engine.addModule(std::make_unique<AdsTimeHold>());
    engine.addModule(std::make_unique<SoundVolumes>());
    platform::installUi(engine);
    // An AudioRecording finds its loopback backend through this module, so it can be made only
    // afterwards.
    platform::installAudio(engine, audio);
    engine.addModule(std::make_unique<platform::LifecycleModule>());
}

} // namespace app
