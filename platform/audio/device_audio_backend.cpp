// The sound card back end; see device_audio_backend.h.
#include "platform/audio/device_audio_backend.h"

#include "platform/audio/null_audio_backend.h"
#include "platform/audio/openal_context.h"
#include "platform/core/log.h"

namespace platform {

// Opens the default sound card, and gives a NullAudioBackend when either the device or its context
// cannot be had, so the caller gets a back end in both cases. The opened device passes to a
// Context, which closes it again if its set-up fails. Pausing later acts on that same device,
// through functions looked up by name at each change.
std::unique_ptr<AudioBackend> DeviceAudioBackend::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    std::string error = "no audio device";
    if (device) {
        auto context = std::make_unique<Context>();
        // The output limiter holds loud moments under full scale instead of clipping.
        const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
        if (context->open(device, attributes, error)) {
            Log::info("audio: playing on '" + context->name + "'");
            // The constructor is not public, so std::make_unique could not call it.
            return std::unique_ptr<AudioBackend>(new DeviceAudioBackend(std::move(context)));
        }
    }
    Log::warning("audio: " + error + "; the game runs silent");
    return std::make_unique<NullAudioBackend>();
}

void DeviceAudioBackend::devicePausedChanged(bool paused) {
    ALCdevice* device = context().device;
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        Log::warning("audio: the device cannot pause (no ALC_SOFT_pause_device)");
        return;
    }
    if (paused) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        if (pause) pause(device);
    } else {
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        if (resume) resume(device);
    }
}

} // namespace platform
