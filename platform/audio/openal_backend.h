// OpenAlBackend: voices as OpenAL sources on one OpenAL Soft context, clips as
// buffers made once per clip. The two OpenAL back ends differ only in their device:
// the sound card (DeviceAudioBackend) or memory (LoopbackAudioBackend). OpenAL mixes
// on its own; the game thread only passes each frame's values over, batched so the
// mixer takes a frame's changes together.
#pragma once

#include "platform/audio/audio_backend.h"

#include <memory>
#include <string>

namespace platform {

class OpenAlBackend : public AudioBackend {
public:
    ~OpenAlBackend() override;

    void beginUpdate() override;
    void endUpdate() override;
    Voice start(const Asset<AudioClip>& clip, float offsetSeconds, const VoiceSettings& settings) override;
    void change(Voice voice, const VoiceSettings& settings) override;
    void stop(Voice voice) override;
    void setListener(const Vector3& position, const Quaternion& rotation, float gain) override;
    void setPaused(bool paused) override;

    // Voices that can play at once; more starts than this are not heard.
    static constexpr int maxVoices = 64;
    // The device's description, for the start-up line.
    const std::string& deviceName() const;

protected:
    struct Context; // the OpenAL device and context (openal_context.h)
    explicit OpenAlBackend(std::unique_ptr<Context> context);
    Context& context() { return *al_; }

private:
    std::unique_ptr<Context> al_;
};

} // namespace platform
