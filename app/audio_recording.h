// AudioRecording: `--audio-out`. Streams what the loopback output mixes, frame by frame, into a
// WAV file (no memory grows with the run's length); the file takes its name only when the run
// ends well, so a kill or a full disk leaves an earlier recording at that path untouched.
// Made by the headless and windowed runs right after installGame.
#pragma once

#include "platform/audio/wav_writer.h"
#include "platform/core/engine.h"

#include <memory>
#include <string>

namespace app {

class AudioRecording {
public:
    // Throws std::runtime_error (naming the file) when there is no loopback output or the
    // file cannot be created.
    AudioRecording(platform::Engine& engine, const std::string& file);
    ~AudioRecording();
    AudioRecording(const AudioRecording&) = delete;
    AudioRecording& operator=(const AudioRecording&) = delete;

    // Completes the file; false with one line on stderr when any write failed.
    bool finish();

private:
    platform::Engine& engine_;
    std::string file_;
    std::unique_ptr<platform::WavWriter> wav_;
};

} // namespace app
