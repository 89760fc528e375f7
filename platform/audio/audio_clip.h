// AudioClip: a mono sound in memory at 44.1 or 48 kHz. Clips are made by our own code
// (ClipSynth) and shared as named assets; an AudioSource plays one. Made from samples
// in [-1, 1], a clip keeps them as the 16-bit samples the sound device is given (half the
// memory of floats, and nothing to convert when a clip first plays).
#pragma once

#include "platform/core/asset_registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    // Samples outside [-1, 1] are clipped.
    AudioClip(std::string name, int sampleRate, const std::vector<float>& samples);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; } // samples per second
    const std::vector<std::int16_t>& pcm() const { return pcm_; }
    // Sample i in [-1, 1].
    float sample(std::size_t i) const { return static_cast<float>(pcm_[i]) / 32767.0f; }
    int sampleCount() const { return static_cast<int>(pcm_.size()); }
    float length() const; // seconds

private:
    std::string name_;
    int sampleRate_;
    std::vector<std::int16_t> pcm_;
};

} // namespace platform
