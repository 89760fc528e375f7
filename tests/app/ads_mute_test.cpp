// A full-screen advert silences the game below it, and the sound comes back after it.
#include "app/game_setup.h"
#include "bike/pro_bike5.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/loopback_audio_backend.h"
#include "platform/input/scripted_input.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/services/settings.h"
#include "ready_video_advert.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Root mean square of samples[from, to), so `to` may not pass the end of the vector. An empty
// range divides by 1 instead of 0 and gives 0.
double rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(to - from, 1)));
}

} // namespace

TEST(AdsMute, TheEngineIsSilentUnderAFullScreenAdvertAndHeardAgainAfterIt) {
    useReadyVideoAdvert("vid", 2.0f);

    Settings::useMemory();
    pro_bike5::isReverseOn = false;
    Engine engine;
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")),
                     AudioOutput::Loopback);
    engine.scenes().LoadScene("kestra_JS");
    auto& loopback = dynamic_cast<LoopbackAudioBackend&>(engine.module<AudioModule>()->backend());
    // Rounds to whole frames of 1/60 s (0.2 s makes 12) and returns the length of the recording so
    // far, so each result marks a position in the samples.
    auto run = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) engine.runFrame(1.0f / 60.0f);
        return loopback.samples().size();
    };
    const std::size_t idle = run(3.0);      // the engine started and idles
    AdsSdk::show("vid");
    // These 0.2 s are left out of the silence check, which covers 0.2 s to 1.7 s of the 2 s
    // advert.
    const std::size_t coverStart = run(0.2);
    const std::size_t coverEnd = run(1.5);  // still under the advert
    const std::size_t after = run(1.0);     // the advert ended at 2 s
    const auto& s = loopback.samples();
    EXPECT_GT(rms(s, idle / 2, idle), 1e-3) << "the idling engine is heard before";
    EXPECT_LT(rms(s, coverStart, coverEnd), 1e-6) << "silent under the advert";
    // Only the second half of the last second counts: it starts about 2.2 s after show, past the
    // advert's end at 2 s.
    EXPECT_GT(rms(s, coverEnd + (after - coverEnd) / 2, after), 1e-3) << "heard again after it";
    // The provider and the settings are static and outlive the engine, so both are put back for
    // the next test.
    AdsSdk::useProvider(nullptr);
    Settings::useMemory();
}
