// A mono clip in memory; see audio_clip.h.
#include "platform/audio/audio_clip.h"

#include <cassert>

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    assert(sampleRate_ == 44100 || sampleRate_ == 48000);
}

float AudioClip::length() const {
    // The sound is mono, so samples are time steps: 22050 of them at 44100 Hz last 0.5 s. A rate
    // of zero gives length 0.
    return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_) : 0.0f;
}

} // namespace platform
