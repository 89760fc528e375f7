// NullAudioBackend: hears nothing. Headless runs and machines without a sound card use
// it; the play positions still move with game time (the sources keep them), so the
// game reads the same as with sound.
#pragma once

#include "platform/audio/audio_backend.h"

namespace platform {

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool readsSamples() const override { return false; }
    Voice start(const Asset<AudioClip>&, float, const VoiceSettings&) override { return ++lastVoice_; }
    void change(Voice, const VoiceSettings&) override {}
    void stop(Voice) override {}
    void setListener(const Vector3&, const Quaternion&, float) override {}
    void setPaused(bool) override {}

private:
    Voice lastVoice_ = 0;
};

} // namespace platform
