// A mono clip in memory; see audio_clip.h.
#include "platform/audio/audio_clip.h"

#include <cassert>
#include <utility>

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(samples.size()), samples_(std::move(samples)) {
    assert(sampleRate_ == 44100 || sampleRate_ == 48000);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Synthesis synthesis)
    : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(sampleCount), synthesis_(std::move(synthesis)) {
    assert(sampleRate_ == 44100 || sampleRate_ == 48000);
    if (!deferred_) samples();
}

const std::vector<float>& AudioClip::samples() const {
    if (synthesis_) {
        samples_ = std::exchange(synthesis_, nullptr)();
        assert(samples_.size() == sampleCount_);
    }
    return samples_;
}

float AudioClip::length() const {
    return sampleRate_ > 0 ? static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_) : 0.0f;
}

} // namespace platform
