// AdsTimeHold: the game stands still under a full-screen advert. Each frame, once the ads
// service has drawn, it holds game time while an advert covers the screen and lets it run
// again once the advert is gone, so the level does not ride on blind with its input withheld.
// The game's own time scale (its pause menu) is not touched.
#pragma once

#include "platform/core/engine_module.h"

namespace app {

class AdsTimeHold : public platform::EngineModule {
public:
    void afterGUI(platform::Engine& engine, platform::Scene& scene) override;
};

} // namespace app
