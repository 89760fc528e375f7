// AudioBackend: where the sound goes. The audio module drives it once a frame, on
// the game thread, with voices (one playing clip each): start, change, stop. Back
// ends: the sound card through OpenAL (DeviceAudioBackend), silence for headless
// runs (NullAudioBackend) and OpenAL's loopback into memory (LoopbackAudioBackend).
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/math/math_types.h"

namespace platform {

struct VoiceSettings {
    float pitch = 1.0f;        // >= 0
    float gain = 1.0f;         // 0 .. 1
    bool loop = false;
    bool spatial = false;      // false: at the listener, unattenuated
    Vector3 position{0.0f};    // world metres (spatial only)
    float minDistance = 5.0f;  // metres (spatial only)
    bool ignorePause = false;  // plays on while game time stands still
};

class AudioBackend {
public:
    using Voice = int; // 0 is "no voice"

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Whether it ever reads a clip's samples (one that hears nothing does not).
    virtual bool readsSamples() const { return true; }

    // Everything between these two is heard at once.
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
    // Starts `clip` `offsetSeconds` into it; 0 when no voice is free.
    virtual Voice start(const Asset<AudioClip>& clip, float offsetSeconds, const VoiceSettings& settings) = 0;
    virtual void change(Voice voice, const VoiceSettings& settings) = 0;
    // Stops the voice and frees it.
    virtual void stop(Voice voice) = 0;
    virtual void setListener(const Vector3& position, const Quaternion& rotation, float gain) = 0;
    // Game time stands still (pause): hold every voice where it is.
    virtual void setPaused(bool paused) = 0;
    // After each frame's update: this much game time has passed (the loopback renders it).
    // While the device is paused the module passes the frame's real time instead.
    virtual void advance(double /*seconds*/) {}

    // The app is off the screen: the output device itself stops (on a phone the sound stops
    // at once and the audio hardware may sleep) until it is resumed; voices keep their state.
    void pauseDevice(bool paused) {
        if (paused == devicePaused_) return;
        devicePaused_ = paused;
        devicePausedChanged(paused);
    }
    bool devicePaused() const { return devicePaused_; }

protected:
    virtual void devicePausedChanged(bool /*paused*/) {}

private:
    bool devicePaused_ = false;
};

} // namespace platform
