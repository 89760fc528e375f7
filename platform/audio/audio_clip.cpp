// A mono clip in memory; see audio_clip.h.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace platform {
namespace {

std::vector<std::int16_t> toPcm(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float x) {
        // Clamping first keeps the product within 16 bits. Both ends scale by 32767, so -1 becomes
        // -32767 and sample() gets exactly -1 back.
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    });
    return pcm;
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, const std::vector<float>& samples)
    : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(samples.size()), pcm_(toPcm(samples)) {
    assert(sampleRate_ == 44100 || sampleRate_ == 48000);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Synthesis synthesis)
    : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(sampleCount), synthesis_(std::move(synthesis)) {
    assert(sampleRate_ == 44100 || sampleRate_ == 48000);
    // The flag counts only at this moment: a clip made while synthesis is deferred stays
    // unsynthesised until pcm() is called, even if the flag is cleared later.
    if (!deferred_) pcm();
}

const std::vector<std::int16_t>& AudioClip::pcm() const {
    if (synthesis_) {
        // The exchange empties synthesis_ before the call, so later reads skip this branch and
        // whatever the function captured is freed afterwards.
        pcm_ = toPcm(std::exchange(synthesis_, nullptr)());
        assert(pcm_.size() == sampleCount_);
    }
    return pcm_;
}

float AudioClip::length() const {
    // Uses the declared count, so asking for the length never triggers a deferred synthesis.
    return sampleRate_ > 0 ? static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_) : 0.0f;
}

} // namespace platform
