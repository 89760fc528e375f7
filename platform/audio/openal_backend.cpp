// Voices on OpenAL sources; see openal_backend.h.
#include "platform/audio/openal_context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// The world is left-handed (z forward), OpenAL right-handed (-z forward).
Vector3 toAl(const Vector3& v) { return {v.x, v.y, -v.z}; }

} // namespace

// Takes the device over before anything can fail, so after a false return the destructor still
// closes it, along with a context that was created but could not be made current.
bool OpenAlBackend::Context::open(ALCdevice* openedDevice, const ALCint* attributes, std::string& error) {
    device = openedDevice;
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "no OpenAL context on the device";
        return false;
    }
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    name = deviceName ? deviceName : "?";
    // Without the extension both pointers stay null, and beginUpdate and endUpdate skip them;
    // changes then take effect one by one.
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f); // engine pitch is the game's business, not the camera's speed
    return true;
}

// The order matters: OpenAL refuses to delete a buffer that a source still holds, so the sources
// let go first. The context must not be current when it is destroyed, and the device can close
// only after its context is gone.
OpenAlBackend::Context::~Context() {
    if (context) {
        alcMakeContextCurrent(context);
        for (ALuint s : sources) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Context> context) : al_(std::move(context)) {}
// Defined here because the unique_ptr needs the complete Context to delete it.
OpenAlBackend::~OpenAlBackend() = default;

const std::string& OpenAlBackend::deviceName() const { return al_->name; }

void OpenAlBackend::beginUpdate() {
    // Several back ends may live in one process (tests): each frame talks to its own.
    alcMakeContextCurrent(al_->context);
    if (al_->deferUpdates) al_->deferUpdates();
}

void OpenAlBackend::endUpdate() {
    if (al_->processUpdates) al_->processUpdates();
}

// Returns the source's index plus one, which leaves 0 to mean that nothing was started. A voice
// that has played to its end keeps its source until stop() is called, since only that clears busy.
AudioBackend::Voice OpenAlBackend::start(const Asset<AudioClip>& clip, float offsetSeconds,
                                         const VoiceSettings& settings) {
    if (!clip || clip->sampleCount() == 0) return 0;
    Context& al = *al_;
    // A free source, or a new one while there are fewer than maxVoices.
    int index = -1;
    for (std::size_t i = 0; i < al.busy.size(); ++i) {
        if (!al.busy[i]) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        if (static_cast<int>(al.sources.size()) >= maxVoices) return 0;
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        // The three lists grow together, so one index is valid in all of them.
        al.sources.push_back(s);
        al.busy.push_back(false);
        al.ignorePause.push_back(false);
        index = static_cast<int>(al.sources.size()) - 1;
    }
    // Buffers are found by the clip's address. The entry also holds the clip, so that address
    // cannot be reused by another clip while the buffer exists.
    auto it = al.buffers.find(clip.get());
    if (it == al.buffers.end()) {
        const std::vector<std::int16_t>& pcm = clip->pcm();
        ALuint id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     clip->frequency());
        it = al.buffers.emplace(clip.get(), Context::Buffer{id, clip}).first;
    }
    const ALuint s = al.sources[static_cast<std::size_t>(index)];
    al.busy[static_cast<std::size_t>(index)] = true;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(it->second.id));
    const Voice voice = index + 1;
    // Settings go in before play, so the first samples already have the right pitch, gain and
    // place, and a reused source loses its former voice's values.
    change(voice, settings);
    alSourcef(s, AL_SEC_OFFSET, std::clamp(offsetSeconds, 0.0f, clip->length()));
    alSourcePlay(s);
    // Only a playing source can be paused, so it is started first. It then waits in AL_PAUSED, the
    // state setPaused(false) looks for.
    if (al.paused && !settings.ignorePause) alSourcePause(s);
    return voice;
}

void OpenAlBackend::change(Voice voice, const VoiceSettings& v) {
    if (voice <= 0 || voice > static_cast<int>(al_->sources.size())) return;
    const ALuint s = al_->sources[static_cast<std::size_t>(voice - 1)];
    al_->ignorePause[static_cast<std::size_t>(voice - 1)] = v.ignorePause;
    alSourcef(s, AL_PITCH, std::max(v.pitch, 0.0f));
    alSourcef(s, AL_GAIN, std::clamp(v.gain, 0.0f, 1.0f));
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    if (v.spatial) {
        const Vector3 p = toAl(v.position);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(s, AL_POSITION, p.x, p.y, p.z);
        // With rolloff 1, gain beyond minDistance falls as minDistance / distance: for a
        // minDistance of 5, a voice 20 away plays at a quarter, and one nearer than 5 at full
        // gain. The floor of 0.01 keeps the reference distance above zero.
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(v.minDistance, 0.01f));
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // A position of zero relative to the listener puts the voice at the ear, and rolloff 0
        // switches distance off, whatever reference distance an earlier spatial voice left behind.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

// Detaches the buffer and frees the slot but keeps the source, so the next start() can hand out
// the same voice number for another sound.
void OpenAlBackend::stop(Voice voice) {
    if (voice <= 0 || voice > static_cast<int>(al_->sources.size())) return;
    const auto index = static_cast<std::size_t>(voice - 1);
    alSourceStop(al_->sources[index]);
    alSourcei(al_->sources[index], AL_BUFFER, 0);
    al_->busy[index] = false;
}

void OpenAlBackend::setListener(const Vector3& position, const Quaternion& rotation, float gain) {
    const Vector3 p = toAl(position);
    // The rotation is applied in the world's own axes and only the resulting directions are
    // mirrored. OpenAL expects the forward vector first, then up.
    const Vector3 at = toAl(rotation * kForward), up = toAl(rotation * kUp);
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

// The state is checked because a voice may have ended by itself: playing a stopped source would
// start it again from the beginning, so only sources found in AL_PAUSED are resumed.
void OpenAlBackend::setPaused(bool paused) {
    if (paused == al_->paused) return;
    al_->paused = paused;
    for (std::size_t i = 0; i < al_->sources.size(); ++i) {
        if (!al_->busy[i] || al_->ignorePause[i]) continue;
        ALint state = 0;
        alGetSourcei(al_->sources[i], AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(al_->sources[i]);
        if (!paused && state == AL_PAUSED) alSourcePlay(al_->sources[i]);
    }
}

} // namespace platform
