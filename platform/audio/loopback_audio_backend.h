// LoopbackAudioBackend: OpenAL Soft mixing into memory (ALC_SOFT_loopback) instead
// of a sound card. Each frame renders exactly the frame's game time, so a run with the
// same input gives the same samples: tests listen to it, and `--audio-out` records it.
// While the device is paused (the app in the background) it records silence for the
// frames' real time, as a paused sound card would give.
#pragma once

#include "platform/audio/openal_backend.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace platform {

struct AudioUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LoopbackAudioBackend final : public OpenAlBackend {
public:
    static constexpr int channels = 2;
    // Throws AudioUnavailable when OpenAL has no loopback device.
    explicit LoopbackAudioBackend(int sampleRate = 48000);

    const char* name() const override { return "loopback"; }
    void advance(double seconds) override;

    int sampleRate() const { return sampleRate_; }
    // Everything rendered so far, interleaved left, right, in [-1, 1] (louder mixes go past 1).
    const std::vector<float>& samples() const { return samples_; }
    std::size_t frames() const { return samples_.size() / channels; }
    // The mono mix (left + right) / 2 of frames [from, from + count).
    std::vector<float> mono(std::size_t from = 0, std::size_t count = static_cast<std::size_t>(-1)) const;
    void clear() { samples_.clear(); }

    // From now on each frame's samples go to `sink` instead of memory, so a recording of hours
    // streams to its file; samples() then stays empty. An empty sink goes back to memory.
    using Sink = std::function<void(const float* samples, std::size_t count)>;
    void streamTo(Sink sink) {
        sink_ = std::move(sink);
        samples_.clear();
        samples_.shrink_to_fit();
    }

private:
    static std::unique_ptr<Context> openLoopback(int sampleRate);
    int sampleRate_;
    double pendingFrames_ = 0.0;
    std::vector<float> samples_;
    Sink sink_;
    std::vector<float> scratch_; // one frame's samples while streaming
};

} // namespace platform
