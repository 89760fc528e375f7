// AudioSource: plays a clip on its object, with pitch and volume that the game may
// change every frame, and one-shot clips mixed over it. Game code only sets values
// here; the audio module hands them to the back end once a frame (frame step 11) and
// then moves the play positions on by the frame's game time, so what the game reads
// (isPlaying, time) is the same with a sound card, with none, and in tests.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/core.h"

#include <cstdint>
#include <vector>

namespace platform {

// Which volume of the player's settings a source answers to, under the master volume.
enum class AudioGroup { Effects, Engine };

// In files: "effects" or "engine".
template <> struct FieldCodec<AudioGroup> {
    static void read(const Json& j, AudioGroup& v, LoadContext& ctx);
    static Json write(AudioGroup v) { return v == AudioGroup::Engine ? "engine" : "effects"; }
    static void remap(AudioGroup&, const RefRemap&) {}
};

class AudioSource : public Behaviour {
    VELOCORE_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    // A copy keeps the settings and starts silent.
    AudioSource(const AudioSource& other);

    Asset<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;  // play `clip` when the object first wakes
    float pitch = 1.0f;       // playback speed factor; 0 holds the sound still
    float volume = 1.0f;      // 0 .. 1; below 0 is silence
    bool spatial = false;     // false: heard the same wherever the listener is
    float minDistance = 5.0f; // metres: full volume up to here, then it falls off (spatial only)
    AudioGroup group = AudioGroup::Effects;
    // Plays on while game time stands still (the pause panel's own sounds); its play
    // position then moves with the frame clock.
    bool ignorePause = false;

    // Plays `clip` from its beginning (what it played before stops).
    void Play();
    // Stops the clip and every one-shot playing over it.
    void Stop();
    // Plays `once` over whatever the source plays, at the source's pitch and volume times
    // `volumeScale`, without changing `clip`.
    void PlayOneShot(const Asset<AudioClip>& once, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }
    // Seconds into `clip` (at pitch 1 seconds of clip, not of game time).
    float time() const { return static_cast<float>(position_); }

    void Awake() override;
    void OnDisable() override;

    // Engine side (the audio module).
    struct OneShot {
        std::uint32_t serial;
        Asset<AudioClip> clip;
        double position; // seconds into the clip
        float volumeScale;
    };
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    const Asset<AudioClip>& playingClip() const { return playingClip_; }
    std::uint32_t playSerial() const { return playSerial_; }
    // Moves the play positions on by `seconds` (game time, or the frame clock's for a source
    // that ignores the pause) at the current pitch; a clip
    // that does not loop ends at its last sample.
    void advance(double seconds);
    // More one-shots than this at once drop the oldest (a held restart starts one a frame).
    static constexpr std::size_t maxOneShots = 16;

private:
    bool playing_ = false;
    double position_ = 0.0;
    Asset<AudioClip> playingClip_; // the clip Play() started, which `clip` may no longer be
    std::uint32_t playSerial_ = 0;
    std::uint32_t nextShotSerial_ = 0;
    std::vector<OneShot> oneShots_;
};

} // namespace platform
