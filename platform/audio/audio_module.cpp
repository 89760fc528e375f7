// The audio module; see audio_module.h.
#include "platform/audio/audio_module.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_listener_list.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_source_list.h"
#include "platform/audio/device_audio_backend.h"
#include "platform/audio/loopback_audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

#include <algorithm>

namespace platform {

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioModule::~AudioModule() {
    // The back end is a member and outlives this body, so the voices can still be stopped through
    // it here.
    for (Tracked& t : tracked_) release(t);
}

std::size_t AudioModule::voiceCount() const {
    std::size_t n = 0;
    for (const Tracked& t : tracked_) n += (t.main ? 1 : 0) + t.shots.size();
    return n;
}

void AudioModule::release(Tracked& t) {
    if (t.main) backend_->stop(t.main);
    for (auto& [serial, voice] : t.shots) {
        // A one-shot that found no free voice is kept with voice 0, which has nothing to stop.
        if (voice) backend_->stop(voice);
    }
    t.main = 0;
    t.shots.clear();
}

void AudioModule::sceneUnloading(Engine&, Scene&) {
    // The bracket makes all the voices fall silent at once.
    backend_->beginUpdate();
    for (Tracked& t : tracked_) release(t);
    backend_->endUpdate();
    tracked_.clear();
    // With the pointer cleared, the next afterGUI takes its scene as new, even one allocated at
    // the same address.
    scene_ = nullptr;
}

void AudioModule::sync(Tracked& t, const AudioSource& source) {
    VoiceSettings v;
    v.pitch = std::max(source.pitch, 0.0f);
    const float group = std::clamp(source.group == AudioGroup::Engine ? volumes_.engine : volumes_.effects, 0.0f, 1.0f);
    v.gain = std::clamp(source.volume, 0.0f, 1.0f) * group; // below 0 is silence
    v.loop = source.loop;
    v.spatial = source.spatial;
    v.position = source.transform().position();
    v.minDistance = source.minDistance;
    v.ignorePause = source.ignorePause;

    if (!source.isPlaying()) {
        if (t.main) backend_->stop(t.main);
        t.main = 0;
    } else if (!t.main || t.mainSerial != source.playSerial()) {
        // Play() again since the last frame: from the position the source has now.
        if (t.main) backend_->stop(t.main);
        t.main = backend_->start(source.playingClip(), source.time(), v);
        t.mainSerial = source.playSerial();
    } else {
        backend_->change(t.main, v);
    }

    // One-shots: voices for new ones, stop the ones the source no longer has.
    const auto& shots = source.oneShots();
    std::erase_if(t.shots, [&](const std::pair<std::uint32_t, AudioBackend::Voice>& s) {
        const bool kept = std::any_of(shots.begin(), shots.end(), [&](const auto& o) { return o.serial == s.first; });
        if (!kept && s.second) backend_->stop(s.second);
        return !kept;
    });
    VoiceSettings once = v;
    once.loop = false;
    for (const AudioSource::OneShot& shot : shots) {
        once.gain = std::clamp(source.volume * shot.volumeScale, 0.0f, 1.0f) * group;
        auto it = std::find_if(t.shots.begin(), t.shots.end(), [&](const auto& s) { return s.first == shot.serial; });
        if (it == t.shots.end()) {
            t.shots.emplace_back(shot.serial, backend_->start(shot.clip, static_cast<float>(shot.position), once));
        } else if (it->second) {
            backend_->change(it->second, once);
        }
    }
}

void AudioModule::appEvent(Engine&, AppEvent event) {
    if (event != AppEvent::Background && event != AppEvent::Foreground) return;
    const bool pause = event == AppEvent::Background;
    if (pause == backend_->devicePaused()) return;
    backend_->pauseDevice(pause);
    Log::info(std::string("audio: ") + backend_->name() + " device " + (pause ? "paused" : "resumed"));
}

void AudioModule::afterGUI(Engine& engine, Scene& scene) {
    if (scene_ != &scene) {
        for (Tracked& t : tracked_) release(t);
        tracked_.clear();
        scene_ = &scene;
    }
    const double dt = engine.time().deltaTime;
    const bool paused = engine.time().timeScale == 0.0f;
    // While game time stands still the frame clock still runs for the sources that ignore
    // the pause, and the recording keeps time with it.
    const double clock = dt > 0.0 ? dt : engine.time().unscaledDeltaTime;
    backend_->beginUpdate();
    backend_->setPaused(paused);

    const float hear = masterGain_ * std::clamp(volumes_.master, 0.0f, 1.0f);
    // The first listener on an active object hears; with none the listener stays at the origin.
    bool heard = false;
    if (auto* listeners = scene.findExtension<AudioListenerList>()) {
        std::erase_if(listeners->listeners, [](const Ref<AudioListener>& l) { return !l; });
        for (const Ref<AudioListener>& l : listeners->listeners) {
            if (!l->isActiveAndEnabled()) continue;
            backend_->setListener(l->transform().position(), l->transform().rotation(), l->volume * hear);
            heard = true;
            break;
        }
    }
    if (!heard) backend_->setListener(Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f), hear);

    if (auto* list = scene.findExtension<AudioSourceList>()) {
        // New sources join the tracked list in the order they woke.
        for (const Ref<AudioSource>& s : list->sources) {
            if (s && std::none_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.source == s; })) {
                Tracked t;
                t.source = s;
                tracked_.push_back(std::move(t));
            }
        }
        list->sources.clear();
    }
    std::erase_if(tracked_, [this](Tracked& t) {
        if (t.source && !t.source->gameObject().isDestroyPending()) return false;
        release(t);
        return true;
    });
    for (Tracked& t : tracked_) sync(t, *t.source);
    backend_->endUpdate();
    // A paused device plays nothing for the frame's real time, whatever the game's clock does.
    backend_->advance(backend_->devicePaused() ? static_cast<double>(engine.time().unscaledDeltaTime) : clock);
    for (Tracked& t : tracked_) t.source->advance(t.source->ignorePause ? clock : dt);
}

AudioModule& installAudio(Engine& engine, AudioOutput output) {
    std::unique_ptr<AudioBackend> backend;
    switch (output) {
    case AudioOutput::Device: backend = DeviceAudioBackend::open(); break;
    case AudioOutput::Null: backend = std::make_unique<NullAudioBackend>(); break;
    case AudioOutput::Loopback: backend = std::make_unique<LoopbackAudioBackend>(); break;
    }
    // Clips the level asks for are made while it loads; behind silence their samples are
    // only worked out if something reads them.
    AudioClip::deferSynthesis(!backend->readsSamples());
    auto module = std::make_unique<AudioModule>(std::move(backend));
    AudioModule& m = *module;
    engine.addModule(std::move(module));
    return m;
}

} // namespace platform
