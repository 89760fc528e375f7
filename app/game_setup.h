// installGame: the engine modules every run of the game needs, headless or in a
// window: the input facade over `backend`, the physics, the animators, the ads SDK's
// frame hook, the UI (at 1280 x 720 until told the real screen size), then the audio on
// the given output (headless runs hear nothing, a window plays on the sound card,
// `--audio-out` mixes for an AudioRecording), and what the services do as the app goes to the
// background and back (LifecycleModule). The windowed path adds its renderer after this.
#pragma once

#include "platform/audio/audio_module.h"
#include "platform/core/engine.h"
#include "platform/input/input_backend.h"

#include <memory>
#include <string>

namespace app {

void installGame(platform::Engine& engine, std::unique_ptr<platform::InputBackend> backend,
                 platform::AudioOutput audio = platform::AudioOutput::Null);

} // namespace app
