/*
 * Feeds the samples mixed by the loopback output to a WAV writer while the run lasts. The
 * constructor hooks a callback into the output, and finish() and the destructor both unhook it, so
 * the engine must outlive this object.
 */
#include "app/audio_recording.h"

#include "platform/audio/audio_module.h"
#include "platform/audio/loopback_audio_backend.h"

#include <iostream>
#include <stdexcept>

namespace app {

namespace {

platform::LoopbackAudioBackend* loopbackOf(platform::Engine& engine) {
    auto* audio = engine.module<platform::AudioModule>();
    // Null both without an audio module and with another kind of backend, so callers need a single
    // test.
    return audio ? dynamic_cast<platform::LoopbackAudioBackend*>(&audio->backend()) : nullptr;
}

} // namespace

AudioRecording::AudioRecording(platform::Engine& engine, const std::string& file) : engine_(engine), file_(file) {
    platform::LoopbackAudioBackend* loopback = loopbackOf(engine);
    if (!loopback) throw std::runtime_error("no loopback audio output to record into " + file);
    wav_ = std::make_unique<platform::WavWriter>(file, platform::LoopbackAudioBackend::channels, loopback->sampleRate());
    if (!wav_->ok()) throw std::runtime_error("cannot write the audio recording: " + wav_->error());
    // A failed write is kept by the writer and reported at the end; the run goes on.
    loopback->streamTo([wav = wav_.get()](const float* samples, std::size_t count) { wav->append(samples, count); });
}

// The callback holds a bare pointer to the writer, so it is cleared here, before wav_ is
// destroyed.
AudioRecording::~AudioRecording() {
    if (platform::LoopbackAudioBackend* loopback = loopbackOf(engine_)) loopback->streamTo({});
}

bool AudioRecording::finish() {
    // Unhooked first, so nothing is appended once the file is being completed.
    if (platform::LoopbackAudioBackend* loopback = loopbackOf(engine_)) loopback->streamTo({});
    if (!wav_->finish()) {
        std::cerr << "velocore: cannot write the audio recording: " << wav_->error() << '\n';
        return false;
    }
    return true;
}

} // namespace app
