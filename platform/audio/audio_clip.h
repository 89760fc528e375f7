// AudioClip: a mono sound in memory, float samples in [-1, 1] at 44.1 or 48 kHz.
// Clips are made by our own code (ClipSynth) and shared as named assets; an
// AudioSource plays one.
#pragma once

#include "platform/core/asset_registry.h"

#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; } // samples per second
    const std::vector<float>& samples() const { return samples_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    float length() const; // seconds

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

} // namespace platform
