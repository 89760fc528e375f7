// The audio source's own play state; see audio_source.h.
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_source_list.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Keeps what a source is playing as plain numbers: one clip with a position in seconds, and a list
// of one-shots with positions of their own. Play, Stop and PlayOneShot change that state at once,
// and advance moves it on by elapsed time and ends whatever has run out. Each start takes a new
// serial number, which tells a restart from a sound that is still going.
void FieldCodec<AudioGroup>::read(const Json& j, AudioGroup& v, LoadContext& ctx) {
    if (j.is_string() && j.get<std::string>() == "effects") v = AudioGroup::Effects;
    else if (j.is_string() && j.get<std::string>() == "engine") v = AudioGroup::Engine;
    else ctx.fail("expected \"effects\" or \"engine\"");
}

VELOCORE_REGISTER(AudioSource)
void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("pitch", &AudioSource::pitch);
    t.field("volume", &AudioSource::volume);
    t.field("spatial", &AudioSource::spatial);
    t.field("minDistance", &AudioSource::minDistance).unit("m");
    t.field("group", &AudioSource::group);
    t.field("ignorePause", &AudioSource::ignorePause);
    t.operation("Play", &AudioSource::Play);
    t.operation("Stop", &AudioSource::Stop);
}

// A new setting must be added to this list by hand, or copies get its default instead.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), clip(other.clip), loop(other.loop), playOnAwake(other.playOnAwake), pitch(other.pitch),
      volume(other.volume), spatial(other.spatial), minDistance(other.minDistance), group(other.group),
      ignorePause(other.ignorePause) {}

void AudioSource::Awake() {
    if (Scene* scene = gameObject().scene()) scene->extension<AudioSourceList>().add(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    // Holding the clip here lets the game assign `clip` without changing what is already playing.
    playingClip_ = clip;
    position_ = 0.0;
    playing_ = static_cast<bool>(clip);
    ++playSerial_;
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0.0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& once, float volumeScale) {
    if (!once) return;
    // New one-shots go on the back, so the front one is the oldest: with 16 playing, the next
    // start drops it.
    if (oneShots_.size() >= maxOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({nextShotSerial_++, once, 0.0, volumeScale});
}

void AudioSource::advance(double seconds) {
    // A negative pitch counts as 0, so positions never run backwards.
    const double step = seconds * std::max(pitch, 0.0f);
    if (playing_ && playingClip_) {
        position_ += step;
        const double length = playingClip_->length();
        if (position_ >= length) {
            // The length test keeps fmod from dividing by zero; an empty looping clip just ends.
            if (loop && length > 0.0) {
                position_ = std::fmod(position_, length);
            } else {
                playing_ = false;
                position_ = 0.0;
            }
        }
    }
    for (OneShot& s : oneShots_) s.position += step;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.position >= s.clip->length(); });
}

} // namespace platform
