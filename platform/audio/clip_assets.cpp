// The named sound assets that scene and template files can use, for example
// {"asset": "clip/engine_idle_four"}, and the recipe of every one of them: change a
// sound here. Each is synthesised on first use. Frequencies in Hz, times in seconds,
// gains linear (each clip is scaled to ClipSynth::peak afterwards, so gains only weigh
// the parts of one clip against each other).
//   clip/engine_idle_C, clip/engine_high_C, clip/engine_start_C   for C = single, four, twin
//   clip/engine_idle, clip/engine_high, clip/engine_start          the single's
//   clip/gear_click, clip/skid
//   clip/wind, clip/tyre_asphalt, clip/tyre_dirt, clip/tyre_grass  loops the bike plays by speed
//   clip/landing_thump, clip/impact_bike, clip/impact_body         struck once
//   clip/ui_press, clip/ui_panel_open, clip/ui_panel_close, clip/ui_results, clip/ui_zone_prompt
//   clip/menu_ambience                                             the menu's quiet loop
#include "platform/audio/clip_synth.h"

namespace platform {
namespace {

// Gear dogs meeting: a bright steel ring that outlasts a frame or two of engine, over a
// short clunk. Its ring sits above the engine's exhaust resonances, where it is heard
// at any engine speed (the bike plays it at the idle layer's pitch, 1 to 2).
StrikeRecipe gearClick() {
    StrikeRecipe r;
    r.seconds = 0.3f;
    r.seed = 0xc1c4u;
    r.bodyFrom = 190.0f;
    r.bodyTo = 120.0f;
    r.bodyDecay = 0.02f;
    r.bodyGain = 0.15f;
    r.ring = {{3900.0f, 0.1f, 1.0f}, {4650.0f, 0.08f, 0.7f}, {5400.0f, 0.06f, 0.5f}};
    r.noiseBands = {{4500.0f, 2.0f, 1.0f}};
    r.noiseDecay = 0.004f;
    r.noiseGain = 0.3f;
    return r;
}

// Wind over helmet and fairing: a broad roar that swells slowly.
// The bike raises its pitch with speed, which also brightens it.
NoiseLoopRecipe wind() {
    NoiseLoopRecipe r;
    r.seconds = 4.0f;
    r.seed = 0x3141u;
    r.rumbleCutoff = 220.0f;
    r.rumbleGain = 3.0f;
    r.bands = {{450.0f, 0.7f, 0.6f}, {1200.0f, 0.9f, 0.3f}};
    r.swellRate = 0.5f;
    r.swellDepth = 0.35f;
    r.drive = 1.5f;        // dense: the roar fills its loop rather than peaking now and then
    r.topCutoff = 1500.0f; // the roar stays below the gear click's ring
    return r;
}

// Tyres rolling: asphalt hums, dirt crackles with stones, grass swishes.
NoiseLoopRecipe tyreAsphalt() {
    NoiseLoopRecipe r;
    r.seconds = 2.0f;
    r.seed = 0x7a5u;
    r.rumbleCutoff = 160.0f;
    r.rumbleGain = 2.0f;
    r.bands = {{650.0f, 4.0f, 0.5f}, {1100.0f, 2.0f, 0.2f}};
    r.swellRate = 1.5f;
    r.swellDepth = 0.2f;
    r.topCutoff = 1800.0f;
    return r;
}

NoiseLoopRecipe tyreDirt() {
    NoiseLoopRecipe r;
    r.seconds = 2.0f;
    r.seed = 0xd127u;
    r.rumbleCutoff = 120.0f;
    r.rumbleGain = 2.5f;
    r.bands = {{900.0f, 1.0f, 0.2f}};
    r.swellRate = 2.0f;
    r.swellDepth = 0.3f;
    r.grainRate = 260.0f;
    r.grainGain = 1.5f;
    r.grainLength = 0.003f;
    r.grainBands = {{1800.0f, 3.0f, 1.0f}, {3200.0f, 4.0f, 0.6f}};
    return r;
}

NoiseLoopRecipe tyreGrass() {
    NoiseLoopRecipe r;
    r.seconds = 2.0f;
    r.seed = 0x62a5u;
    r.rumbleCutoff = 90.0f;
    r.rumbleGain = 1.2f;
    r.bands = {{2600.0f, 0.8f, 0.5f}, {5200.0f, 1.2f, 0.3f}};
    r.swellRate = 3.0f;
    r.swellDepth = 0.5f;
    r.grainRate = 60.0f;
    r.grainGain = 0.4f;
    r.grainLength = 0.01f;
    r.grainBands = {{3500.0f, 1.5f, 1.0f}};
    return r;
}

// The suspension bottoming out and the tyres slapping down.
StrikeRecipe landingThump() {
    StrikeRecipe r;
    r.seconds = 0.5f;
    r.seed = 0x7d0u;
    r.bodyFrom = 110.0f;
    r.bodyTo = 52.0f;
    r.bodyDecay = 0.12f;
    r.bodyGain = 1.0f;
    r.ring = {{420.0f, 0.04f, 0.12f}, {960.0f, 0.025f, 0.08f}};
    r.noiseBands = {{300.0f, 0.8f, 1.0f}, {1800.0f, 1.5f, 0.3f}};
    r.noiseDecay = 0.03f;
    r.noiseGain = 0.25f;
    r.attack = 0.002f;
    return r;
}

// The bike hitting the ground: plastic cracking and metal scraping.
StrikeRecipe impactBike() {
    StrikeRecipe r;
    r.seconds = 0.4f;
    r.seed = 0xb1c3u;
    r.bodyFrom = 160.0f;
    r.bodyTo = 70.0f;
    r.bodyDecay = 0.05f;
    r.bodyGain = 0.7f;
    r.ring = {{1250.0f, 0.06f, 0.25f}, {2710.0f, 0.045f, 0.2f}, {4330.0f, 0.03f, 0.12f}};
    r.noiseBands = {{800.0f, 1.0f, 1.0f}, {3000.0f, 1.2f, 0.6f}};
    r.noiseDecay = 0.05f;
    r.noiseGain = 0.8f;
    return r;
}

// The rider's body and helmet on the ground: dull, with little ring.
StrikeRecipe impactBody() {
    StrikeRecipe r;
    r.seconds = 0.3f;
    r.seed = 0xb0d7u;
    r.bodyFrom = 130.0f;
    r.bodyTo = 60.0f;
    r.bodyDecay = 0.05f;
    r.bodyGain = 1.0f;
    r.ring = {{700.0f, 0.02f, 0.12f}};
    r.noiseBands = {{450.0f, 0.9f, 1.0f}};
    r.noiseDecay = 0.03f;
    r.noiseGain = 0.5f;
    r.attack = 0.002f;
    return r;
}

ToneRecipe uiPress() {
    ToneRecipe r;
    r.notes = {{0.0f, 1600.0f, 1400.0f, 0.06f, 1.0f}};
    r.partials = {1.0f, 2.0f};
    r.partialFalloff = 0.3f;
    r.attack = 0.001f;
    r.decay = 0.012f;
    return r;
}

ToneRecipe uiPanelOpen() {
    ToneRecipe r;
    r.notes = {{0.0f, 520.0f, 880.0f, 0.16f, 1.0f}};
    r.partials = {1.0f, 2.0f, 3.0f};
    r.partialFalloff = 0.35f;
    r.attack = 0.01f;
    return r;
}

ToneRecipe uiPanelClose() {
    ToneRecipe r;
    r.notes = {{0.0f, 880.0f, 520.0f, 0.16f, 1.0f}};
    r.partials = {1.0f, 2.0f, 3.0f};
    r.partialFalloff = 0.35f;
    r.attack = 0.01f;
    return r;
}

// A rising three-note chime for the results panel.
ToneRecipe uiResults() {
    ToneRecipe r;
    r.notes = {{0.0f, 523.25f, 523.25f, 0.5f, 0.8f}, {0.14f, 659.25f, 659.25f, 0.5f, 0.8f},
               {0.28f, 783.99f, 783.99f, 0.7f, 1.0f}};
    r.partials = {1.0f, 2.0f, 3.01f, 4.2f};
    r.partialFalloff = 0.4f;
    r.attack = 0.004f;
    r.decay = 0.25f;
    return r;
}

// Two soft notes when a zone offers something.
ToneRecipe uiZonePrompt() {
    ToneRecipe r;
    r.notes = {{0.0f, 880.0f, 880.0f, 0.18f, 0.8f}, {0.1f, 1318.5f, 1318.5f, 0.25f, 1.0f}};
    r.partials = {1.0f, 2.0f};
    r.partialFalloff = 0.25f;
    r.attack = 0.004f;
    r.decay = 0.12f;
    return r;
}

// A calm chord in A (A2 E3 A3 C#4 E4) that breathes, over a little air.
PadRecipe menuAmbience() {
    PadRecipe r;
    r.seconds = 8.0f;
    r.seed = 0xa3b1u;
    r.voices = {{110.0f, 1.0f, 0.125f}, {164.81f, 0.7f, 0.25f}, {220.0f, 0.6f, 0.375f},
                {277.18f, 0.45f, 0.125f}, {329.63f, 0.35f, 0.25f}};
    r.air = {{700.0f, 0.7f, 0.25f}};
    return r;
}

// The idle loop sits this far under the high loop's peak (about 5 dB), so opening the
// throttle is heard as the engine getting louder, not only higher.
constexpr float kIdleLevel = 0.55f;

bool registerClips() {
    AssetRegistry& assets = AssetRegistry::instance();
    auto addEngine = [&](const std::string& character, const std::string& suffix) {
        assets.add<AudioClip>("clip/engine_idle" + suffix, [character] {
            const EngineCharacter& e = ClipSynth::character(character);
            return ClipSynth::engineLoop(e, e.idleRpm, 1.0f, "engine_idle_" + character, kIdleLevel);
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
    assets.add<AudioClip>("clip/skid", [] { return ClipSynth::skid("skid"); });
    auto addStrike = [&](const char* name, StrikeRecipe (*recipe)()) {
        assets.add<AudioClip>(std::string("clip/") + name, [name, recipe] { return ClipSynth::strike(recipe(), name); });
    };
    auto addLoop = [&](const char* name, NoiseLoopRecipe (*recipe)()) {
        assets.add<AudioClip>(std::string("clip/") + name, [name, recipe] { return ClipSynth::noiseLoop(recipe(), name); });
    };
    auto addTones = [&](const char* name, ToneRecipe (*recipe)()) {
        assets.add<AudioClip>(std::string("clip/") + name, [name, recipe] { return ClipSynth::tones(recipe(), name); });
    };
    addStrike("gear_click", gearClick);
    addStrike("landing_thump", landingThump);
    addStrike("impact_bike", impactBike);
    addStrike("impact_body", impactBody);
    addLoop("wind", wind);
    addLoop("tyre_asphalt", tyreAsphalt);
    addLoop("tyre_dirt", tyreDirt);
    addLoop("tyre_grass", tyreGrass);
    addTones("ui_press", uiPress);
    addTones("ui_panel_open", uiPanelOpen);
    addTones("ui_panel_close", uiPanelClose);
    addTones("ui_results", uiResults);
    addTones("ui_zone_prompt", uiZonePrompt);
    assets.add<AudioClip>("clip/menu_ambience", [] { return ClipSynth::pad(menuAmbience(), "menu_ambience"); });
    return true;
}

[[maybe_unused]] const bool registered = registerClips();

} // namespace
} // namespace platform
