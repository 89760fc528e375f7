// ClipSynth: the game's sounds, made by our own code: engine loops from firing pulses
// through exhaust resonances (not a sine), an engine start, a tyre skid, and from
// recipes (clip_assets.cpp holds every recipe's values) noise loops, struck sounds,
// interface tones and pads. The engine loops repeat seamlessly: a whole number of engine cycles fills the
// loop and the resonators are run until their output repeats with it.
#pragma once

#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How one engine sounds. Frequencies in Hz, times in seconds, angles in crank degrees.
struct EngineCharacter {
    std::string name;
    std::vector<float> firingAngles; // within the 720-degree four-stroke cycle
    float idleRpm = 1500.0f;         // the idle loop's engine speed
    float highRpm = 9000.0f;         // the high loop's engine speed (heard at MaxEngineRPM)
    struct Resonance {
        float frequency; // Hz
        float q;
        float gain;
    };
    std::vector<Resonance> exhaust; // pipe and airbox resonances the pulses ring
    float pulseWidth = 0.0015f;     // seconds of one exhaust pressure pulse
    float roughness = 0.25f;        // 0 .. 1: combustion noise and cycle-to-cycle spread
};

// A band of noise or a resonance: centre frequency (Hz), quality factor, linear gain.
struct ClipBand {
    float frequency;
    float q;
    float gain;
};

// A seamless loop of shaped noise: wind, tyres on a surface. Slow swells and grains repeat
// a whole number of times per loop, so the loop point cannot be heard.
struct NoiseLoopRecipe {
    float seconds = 2.0f;
    std::uint32_t seed = 1;
    float rumbleCutoff = 300.0f;  // Hz, low-passed noise under everything
    float rumbleGain = 0.0f;
    std::vector<ClipBand> bands;  // band-passed noise on top
    float swellRate = 0.5f;       // Hz, the level's slow rise and fall (rounded to fit the loop)
    float swellDepth = 0.0f;      // 0 .. 1 of the level
    float grainRate = 0.0f;       // grains (stones, blades of grass) per second
    float grainGain = 0.0f;
    float grainLength = 0.002f;   // seconds
    std::vector<ClipBand> grainBands; // how a grain rings
    float drive = 0.5f;               // how hard the noise's peaks are rounded off (per RMS)
    float topCutoff = 0.0f;           // Hz: a last two-pole low-pass over it all; 0: none
};

// A struck sound: a body that drops in pitch, ringing partials and a burst of noise
// (gear dogs, a landing, a crash).
struct StrikeRecipe {
    float seconds = 0.3f;
    std::uint32_t seed = 1;
    float bodyFrom = 120.0f, bodyTo = 60.0f; // Hz, the thud's pitch at the start and the end
    float bodyDecay = 0.05f;                 // seconds to 1/e
    float bodyGain = 0.0f;
    struct Partial {
        float frequency; // Hz
        float decay;     // seconds to 1/e
        float gain;
    };
    std::vector<Partial> ring;
    std::vector<ClipBand> noiseBands; // the burst's colour
    float noiseDecay = 0.02f;         // seconds to 1/e
    float noiseGain = 0.0f;
    float attack = 0.0005f; // seconds of rise at the start
};

// Short interface tones: notes with a few partials and a soft attack and release.
struct ToneRecipe {
    struct Note {
        float at;     // seconds from the start
        float from;   // Hz at the note's start
        float to;     // Hz at its end (a glide)
        float length; // seconds
        float gain;
    };
    std::vector<Note> notes;
    std::vector<float> partials{1.0f}; // multiples of the note's frequency
    float partialFalloff = 0.5f;       // each partial this much quieter than the one before
    float attack = 0.004f;             // seconds
    float decay = 0.0f;                // seconds to 1/e within a note; 0: held, then released
};

// A seamless pad: held voices that swell slowly, over a breath of filtered noise.
struct PadRecipe {
    float seconds = 8.0f;
    std::uint32_t seed = 1;
    struct Voice {
        float frequency; // Hz (rounded to a whole number of cycles per loop)
        float gain;
        float swellRate; // Hz (rounded likewise)
    };
    std::vector<Voice> voices;
    std::vector<ClipBand> air;
};

class ClipSynth {
public:
    static constexpr int sampleRate = 44100;
    static constexpr float peak = 0.3f; // every clip peaks here, so a full mix stays below 1

    // The three characters the bikes use: "single" (a thumping single), "four" (an inline
    // four's howl), "twin" (a long-stroke V-twin's uneven beat).
    static const EngineCharacter& character(const std::string& name);
    static std::vector<std::string> characterNames();

    // A loop of about `seconds` at a steady `rpm`, peaking at `level` times the common peak.
    static Asset<AudioClip> engineLoop(const EngineCharacter& engine, float rpm, float seconds, std::string name,
                                       float level = 1.0f);
    // About 1.1 s: the starter cranks, the engine catches and settles toward idle.
    static Asset<AudioClip> engineStart(const EngineCharacter& engine, std::string name);
    // About 1.4 s of tyre squeal and scrub.
    static Asset<AudioClip> skid(std::string name);

    static Asset<AudioClip> noiseLoop(const NoiseLoopRecipe& recipe, std::string name);
    static Asset<AudioClip> strike(const StrikeRecipe& recipe, std::string name);
    static Asset<AudioClip> tones(const ToneRecipe& recipe, std::string name);
    static Asset<AudioClip> pad(const PadRecipe& recipe, std::string name);
};

} // namespace platform
