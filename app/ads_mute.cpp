// Silence under full-screen adverts; see ads_mute.h.
#include "app/ads_mute.h"

#include "platform/audio/audio_module.h"
#include "platform/core/engine.h"
#include "platform/services/ads/ads_sdk.h"

namespace app {

void AdsMute::afterGUI(platform::Engine& engine, platform::Scene&) {
    if (auto* audio = engine.module<platform::AudioModule>()) {
        // The gain is worked out afresh from the advert's current state, so no earlier value has
        // to be remembered or restored.
        audio->setMasterGain(platform::AdsSdk::provider().screen().covering() ? 0.0f : 1.0f);
    }
}

} // namespace app
