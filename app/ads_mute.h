// AdsMute: the game below a full-screen advert is not heard. Each frame, before the
// audio module mixes, it turns the game's sound down to silence while the ads service
// covers the screen and back up when the advert is gone.
#pragma once

#include "platform/core/engine_module.h"

namespace app {

class AdsMute : public platform::EngineModule {
public:
    void afterGUI(platform::Engine& engine, platform::Scene& scene) override;
};

} // namespace app
