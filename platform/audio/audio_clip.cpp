// A mono clip in memory; see audio_clip.h.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, const std::vector<float>& samples)
    : name_(std::move(name)), sampleRate_(sampleRate), pcm_(samples.size()) {
    assert(sampleRate_ == 44100 || sampleRate_ == 48000);
    std::transform(samples.begin(), samples.end(), pcm_.begin(), [](float x) {
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    });
}

float AudioClip::length() const {
    return sampleRate_ > 0 ? static_cast<float>(pcm_.size()) / static_cast<float>(sampleRate_) : 0.0f;
}

} // namespace platform
