// AudioClip: a mono sound in memory, float samples in [-1, 1] at 44.1 or 48 kHz.
// Clips are made by our own code (ClipSynth) and shared as named assets; an
// AudioSource plays one.
#pragma once

#include "platform/core/asset_registry.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    using Synthesis = std::function<std::vector<float>()>;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // A clip of `sampleCount` samples that `synthesis` works out: at once, or, while
    // synthesis is deferred, when the samples are first read.
    AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Synthesis synthesis);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; } // samples per second
    const std::vector<float>& samples() const;
    int sampleCount() const { return static_cast<int>(sampleCount_); }
    float length() const; // seconds

    // Nothing reads samples behind a back end that hears nothing (a headless run), so clips
    // made then leave their synthesis until something does.
    static void deferSynthesis(bool deferred) { deferred_ = deferred; }

private:
    std::string name_;
    int sampleRate_;
    std::size_t sampleCount_;
    mutable std::vector<float> samples_;
    mutable Synthesis synthesis_; // empty once the samples are there
    static inline bool deferred_ = false;
};

} // namespace platform
