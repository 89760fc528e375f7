// The named sound assets that scene and template files can use, for example
// {"asset": "clip/engine_idle_four"}. Each is synthesised on first use.
//   clip/engine_idle_C, clip/engine_high_C, clip/engine_start_C   for C = single, four, twin
//   clip/engine_idle, clip/engine_high, clip/engine_start          the single's
//   clip/gear_click, clip/skid
#include "platform/audio/clip_synth.h"

namespace platform {
namespace {

bool registerClips() {
    AssetRegistry& assets = AssetRegistry::instance();
    auto addEngine = [&](const std::string& character, const std::string& suffix) {
        assets.add<AudioClip>("clip/engine_idle" + suffix, [character] {
            const EngineCharacter& e = ClipSynth::character(character);
            return ClipSynth::engineLoop(e, e.idleRpm, 1.0f, "engine_idle_" + character);
        });
        assets.add<AudioClip>("clip/engine_high" + suffix, [character] {
            const EngineCharacter& e = ClipSynth::character(character);
            return ClipSynth::engineLoop(e, e.highRpm, 0.6f, "engine_high_" + character);
        });
        assets.add<AudioClip>("clip/engine_start" + suffix, [character] {
            return ClipSynth::engineStart(ClipSynth::character(character), "engine_start_" + character);
        });
    };
    for (const std::string& c : ClipSynth::characterNames()) addEngine(c, "_" + c);
    addEngine("single", "");
    assets.add<AudioClip>("clip/gear_click", [] { return ClipSynth::gearClick("gear_click"); });
    assets.add<AudioClip>("clip/skid", [] { return ClipSynth::skid("skid"); });
    return true;
}

[[maybe_unused]] const bool registered = registerClips();

} // namespace
} // namespace platform
