// DeviceAudioBackend: the sound card, through OpenAL Soft's default device. Windowed
// runs use it; on a machine without a sound card `open` says so in one log line and
// gives the silent back end instead, so the game runs on.
#pragma once

#include "platform/audio/openal_backend.h"

#include <memory>

namespace platform {

class DeviceAudioBackend final : public OpenAlBackend {
public:
    // The default playback device, or a NullAudioBackend when there is none.
    static std::unique_ptr<AudioBackend> open();
    const char* name() const override { return "device"; }

protected:
    // alcDevicePauseSOFT / alcDeviceResumeSOFT (ALC_SOFT_pause_device).
    void devicePausedChanged(bool paused) override;

private:
    using OpenAlBackend::OpenAlBackend;
};

} // namespace platform
