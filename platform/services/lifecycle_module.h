// LifecycleModule: what the services do when the app's life changes. Going to the
// background counts as losing the focus (a riding level pauses itself and shows its
// panel, as on focus loss) and writes out what is stored (settings, and the records kept
// in them), since a phone may end a background app without a word; coming back leaves the
// game paused for the player to resume. When the system ends the app, everything is
// written and the game quits at the end of the frame.
#pragma once

#include "platform/core/engine_module.h"

namespace platform {

class LifecycleModule : public EngineModule {
public:
    void appEvent(Engine& engine, AppEvent event) override;
};

} // namespace platform
