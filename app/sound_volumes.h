// SoundVolumes: the player's volumes from the settings page reach the mix. Each frame,
// before the audio module mixes, it reads the master, engine and effects volumes from
// the settings store (1 where unset) and hands them to the audio module, so a change
// on the settings page is heard at once.
#pragma once

#include "platform/core/engine_module.h"

namespace app {

class SoundVolumes : public platform::EngineModule {
public:
    void afterGUI(platform::Engine& engine, platform::Scene& scene) override;
};

} // namespace app
