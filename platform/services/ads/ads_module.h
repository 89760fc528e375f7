// AdsModule: puts the ads SDK into the frame. At the end of every frame it advances the
// service's clock by the frame's unscaled time and delivers the queued listener events,
// so they reach the game between frames.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/engine_module.h"

namespace platform {

class AdsModule : public EngineModule {
public:
    void afterGUI(Engine& engine, Scene& scene) override;
};

} // namespace platform
