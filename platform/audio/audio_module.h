// AudioModule: puts sound into the frame (step 11, after the GUI). Once a frame it
// hands every audio source's values to the back end (start, change, stop voices),
// places the listener, then moves every play position on by the frame's game time.
// Game components never call the back end; they only set values on their sources.
#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

#include <memory>
#include <vector>

namespace platform {

class AudioSource;

class AudioModule : public EngineModule {
public:
    explicit AudioModule(std::unique_ptr<AudioBackend> backend);
    ~AudioModule() override;

    AudioBackend& backend() { return *backend_; }
    // Scales everything heard (0: silent, as under a full-screen advert); 1 by default.
    void setMasterGain(float gain) { masterGain_ = gain; }
    float masterGain() const { return masterGain_; }
    // The player's volumes, 0 .. 1 each: master over everything, and each group's own
    // under it. 1 by default.
    struct Volumes {
        float master = 1.0f;
        float engine = 1.0f;
        float effects = 1.0f;
    };
    void setVolumes(const Volumes& volumes) { volumes_ = volumes; }
    const Volumes& volumes() const { return volumes_; }
    void afterGUI(Engine& engine, Scene& scene) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    // Background pauses the output device, foreground resumes it.
    void appEvent(Engine& engine, AppEvent event) override;
    // Voices the back end holds now (for tests and the benchmark).
    std::size_t voiceCount() const;

private:
    struct Tracked {
        Ref<AudioSource> source;
        AudioBackend::Voice main = 0;
        std::uint32_t mainSerial = 0;
        std::vector<std::pair<std::uint32_t, AudioBackend::Voice>> shots; // one-shot serial, voice
    };
    void sync(Tracked& t, const AudioSource& source);
    void release(Tracked& t);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Tracked> tracked_;
    Scene* scene_ = nullptr;
    float masterGain_ = 1.0f;
    Volumes volumes_;
};

enum class AudioOutput {
    Device,   // the sound card (silence with one log line when there is none)
    Null,     // headless: nothing heard, play positions still move
    Loopback, // mixed into memory (tests, --audio-out)
};

// Adds the audio module with that back end; returns it. Loopback throws
// AudioUnavailable when OpenAL cannot mix into memory.
AudioModule& installAudio(Engine& engine, AudioOutput output);

} // namespace platform
