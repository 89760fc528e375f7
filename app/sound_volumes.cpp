// The player's volumes into the mix; see sound_volumes.h.
#include "app/sound_volumes.h"

#include "platform/audio/audio_module.h"
#include "platform/core/engine.h"
#include "platform/services/setting_keys.h"
#include "platform/services/settings.h"

namespace app {

// Rereads the settings on every call and keeps no copy, so no change notification is needed. An
// engine without an audio module makes this a no-op.
void SoundVolumes::afterGUI(platform::Engine& engine, platform::Scene&) {
    auto* audio = engine.module<platform::AudioModule>();
    if (!audio) return;
    using platform::Settings;
    namespace key = platform::setting;
    // Filled completely before the single setVolumes() call, so the three values arrive together.
    platform::AudioModule::Volumes v;
    v.master = Settings::GetFloat(key::masterVolume, key::defaultVolume, 0.0f, 1.0f);
    v.engine = Settings::GetFloat(key::engineVolume, key::defaultVolume, 0.0f, 1.0f);
    v.effects = Settings::GetFloat(key::effectsVolume, key::defaultVolume, 0.0f, 1.0f);
    audio->setVolumes(v);
}

} // namespace app
