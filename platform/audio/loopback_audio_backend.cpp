// Mixing into memory; see loopback_audio_backend.h.
#include "platform/audio/loopback_audio_backend.h"

#include "platform/audio/openal_context.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Has OpenAL Soft mix on request into float buffers, so the sound follows the time passed to
// advance() and not a clock. Opening fills these three pointers, which all instances share, before
// any rendering can use them. Each advance() turns seconds into whole stereo frames and either
// appends them to the recording or hands them to the sink. mono() reads only the recording.
LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = nullptr;
LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
} // namespace

std::unique_ptr<OpenAlBackend::Context> LoopbackAudioBackend::openLoopback(int sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) throw AudioUnavailable("OpenAL has no loopback device");
    loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    formatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!loopbackOpen || !formatSupported || !renderSamples) throw AudioUnavailable("OpenAL's loopback is incomplete");
    ALCdevice* device = loopbackOpen(nullptr);
    if (!device) throw AudioUnavailable("OpenAL cannot open a loopback device");
    // The format is checked before the context is made. No Context owns the device yet, so this
    // path must close it by hand.
    if (!formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        throw AudioUnavailable("OpenAL's loopback cannot mix float stereo at " + std::to_string(sampleRate) + " Hz");
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                                 // Loud moments are held under full scale instead of clipping.
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    auto context = std::make_unique<Context>();
    std::string error;
    // From here the Context owns the device, and its destructor closes it when the throw unwinds.
    if (!context->open(device, attributes, error)) throw AudioUnavailable(error);
    return context;
}

LoopbackAudioBackend::LoopbackAudioBackend(int sampleRate)
    : OpenAlBackend(openLoopback(sampleRate)), sampleRate_(sampleRate) {}

// Carries the fraction of a frame over to the next call, so rounding does not add up to drift. At
// 48000 Hz a step of 1/256 s is 187.5 frames: the first call renders 187 and keeps 0.5, the second
// renders 188. Negative time counts as zero.
void LoopbackAudioBackend::advance(double seconds) {
    pendingFrames_ += std::max(seconds, 0.0) * sampleRate_;
    const auto frames = static_cast<std::size_t>(std::floor(pendingFrames_));
    if (frames == 0) return;
    pendingFrames_ -= static_cast<double>(frames);
    // A paused sound card plays nothing: the recording holds that silence, mixed by nobody.
    const bool paused = devicePaused();
    if (sink_) {
        // Streaming reuses one frame's buffer.
        scratch_.assign(frames * channels, 0.0f);
        if (!paused) {
            alcMakeContextCurrent(context().context);
            renderSamples(context().device, scratch_.data(), static_cast<ALCsizei>(frames));
        }
        sink_(scratch_.data(), scratch_.size());
        return;
    }
    const std::size_t at = samples_.size();
    // resize fills the new frames with zeros, so returning early while paused leaves silence of
    // the right length.
    samples_.resize(at + frames * channels);
    if (paused) return;
    alcMakeContextCurrent(context().context);
    renderSamples(context().device, samples_.data() + at, static_cast<ALCsizei>(frames));
}

// Clamps the range to what is recorded: with 10 frames, from 8 and count 5 give 2 frames. Limiting
// count to total - from, instead of adding from and count, keeps the default count, the largest
// size_t, from overflowing.
std::vector<float> LoopbackAudioBackend::mono(std::size_t from, std::size_t count) const {
    const std::size_t total = frames();
    from = std::min(from, total);
    count = std::min(count, total - from);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = 0.5f * (samples_[(from + i) * 2] + samples_[(from + i) * 2 + 1]);
    }
    return out;
}

} // namespace platform
