// AudioClip: a mono sound in memory at 44.1 or 48 kHz. Clips are made by our own code
// (ClipSynth) and shared as named assets; an AudioSource plays one. Made from samples
// in [-1, 1], a clip keeps them as the 16-bit samples the sound device is given (half the
// memory of floats, and nothing to convert when a clip first plays).
#pragma once

#include "platform/core/asset_registry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    using Synthesis = std::function<std::vector<float>()>;

    // Samples outside [-1, 1] are clipped.
    AudioClip(std::string name, int sampleRate, const std::vector<float>& samples);
    // A clip of `sampleCount` samples that `synthesis` works out: at once, or, while
    // synthesis is deferred, when the samples are first read.
    AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Synthesis synthesis);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; } // samples per second
    const std::vector<std::int16_t>& pcm() const;
    // Sample i in [-1, 1].
    float sample(std::size_t i) const { return static_cast<float>(pcm()[i]) / 32767.0f; }
    int sampleCount() const { return static_cast<int>(sampleCount_); }
    float length() const; // seconds

    // Nothing reads samples behind a back end that hears nothing (a headless run), so clips
    // made then leave their synthesis until something does.
    static void deferSynthesis(bool deferred) { deferred_ = deferred; }

private:
    std::string name_;
    int sampleRate_;
    std::size_t sampleCount_;
    mutable std::vector<std::int16_t> pcm_;
    mutable Synthesis synthesis_; // empty once the samples are there
    static inline bool deferred_ = false;
};

} // namespace platform
