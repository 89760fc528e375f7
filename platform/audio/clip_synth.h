// ClipSynth: the game's sounds, made by our own code: engine loops from firing pulses
// through exhaust resonances (not a sine), an engine start, a gear click and a tyre
// skid. The engine loops repeat seamlessly: a whole number of engine cycles fills the
// loop and the resonators are run until their output repeats with it.
#pragma once

#include "platform/audio/audio_clip.h"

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

class ClipSynth {
public:
    static constexpr int sampleRate = 44100;
    static constexpr float peak = 0.3f; // every clip peaks here, so a full mix stays below 1

    // The three characters the bikes use: "single" (a thumping single), "four" (an inline
    // four's howl), "twin" (a long-stroke V-twin's uneven beat).
    static const EngineCharacter& character(const std::string& name);
    static std::vector<std::string> characterNames();

    // A loop of about `seconds` at a steady `rpm`.
    static Asset<AudioClip> engineLoop(const EngineCharacter& engine, float rpm, float seconds, std::string name);
    // About 1.1 s: the starter cranks, the engine catches and settles toward idle.
    static Asset<AudioClip> engineStart(const EngineCharacter& engine, std::string name);
    static Asset<AudioClip> gearClick(std::string name);
    // About 1.4 s of tyre squeal and scrub.
    static Asset<AudioClip> skid(std::string name);
};

} // namespace platform
