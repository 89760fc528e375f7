// Audio sources through the three outputs: what the game reads (playing, play position)
// moves with game time alike on all of them, and the loopback output really mixes the
// clips at the source's pitch and volume, with one-shots over them.
#include "tests/platform/audio/audio_signal.h"

#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/loopback_audio_backend.h"
#include "platform/core/core.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;
using namespace audio_signal;

namespace {

// Gives each test its own engine with one AudioSource, playing through the output named by the
// test parameter. The tests supply the clip themselves.
class AudioSourceTest : public ::testing::TestWithParam<AudioOutput> {
protected:
    AudioSourceTest() {
        // Must come before installAudio, so that the variable is already in place when the output
        // is set up.
        setenv("ALSOFT_DRIVERS", "null", 0); // never a real sound card in tests
        audio = &installAudio(engine, GetParam());
        source = &scene.CreateObject("speaker").AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    // At the default step, 60 calls make one second of game time; the frame counts in the tests
    // are chosen from that.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    // A cast to a reference throws std::bad_cast when the output is of another kind, so only tests
    // limited to the loopback output may call this.
    LoopbackAudioBackend& loopback() { return dynamic_cast<LoopbackAudioBackend&>(audio->backend()); }

    Engine engine;
    // Initialised from engine, so it has to stay declared after it.
    Scene& scene = engine.scenes().createEmptyScene("room");
    AudioModule* audio;
    AudioSource* source;
};

} // namespace

TEST_P(AudioSourceTest, PlayPositionFollowsGameTimeAndPitch) {
    source->clip = tone(440.0f, 1.0f);
    source->pitch = 2.0f;
    source->Play();
    frames(15); // 0.25 s of game time at pitch 2: half the clip
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    // One frame more than needed: 31 frames at pitch 2 play 31 / 60 * 2 = 1.03 s of a 1 s clip.
    frames(16);
    EXPECT_FALSE(source->isPlaying()) << "a clip that does not loop ends";

    source->loop = true;
    source->pitch = 1.0f;
    source->Play();
    frames(75); // 1.25 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f) << "a loop wraps round";

    Time::setTimeScale(0.0f);
    // runFrame still gets 1/60 s each time; only the scale of 0 keeps the play position still.
    frames(30);
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f) << "paused game time holds the sound";
    Time::setTimeScale(1.0f);
}

TEST_P(AudioSourceTest, StopEndsTheClipAndItsOneShotsAndVoicesAreFreed) {
    source->clip = tone(440.0f, 2.0f);
    source->loop = true;
    source->Play();
    source->PlayOneShot(tone(880.0f, 0.5f));
    frames(2);
    // The looping clip and the one-shot each take a voice.
    EXPECT_EQ(audio->voiceCount(), 2u);
    EXPECT_EQ(source->oneShots().size(), 1u);
    frames(30); // the one-shot has ended by game time
    EXPECT_EQ(source->oneShots().size(), 0u);
    // The one-shot has already left the source's list; the voice count is read one frame later,
    // which gives the module a frame to free the voice.
    frames(1);
    EXPECT_EQ(audio->voiceCount(), 1u);
    source->Stop();
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio->voiceCount(), 0u);

    // A destroyed source takes its voices with it.
    source->Play();
    frames(1);
    scene.Destroy(source->gameObject());
    // source dangles from here on, so only the module is asked.
    frames(2);
    EXPECT_EQ(audio->voiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioSourceTest, ::testing::Values(AudioOutput::Null, AudioOutput::Loopback),
                         [](const auto& info) { return info.param == AudioOutput::Null ? "Null" : "Loopback"; });

// A separate suite for tests that read the rendered samples, so that they can be instantiated for
// the loopback output alone.
class LoopbackTest : public AudioSourceTest {};

TEST_P(LoopbackTest, MixesTheClipAtTheSourcesPitchAndVolume) {
    source->clip = tone(400.0f, 2.0f);
    source->loop = true;
    source->Play();
    frames(60);
    const int rate = loopback().sampleRate();
    EXPECT_EQ(loopback().frames(), static_cast<std::size_t>(rate)) << "one second of game time, one second of sound";
    // Leaves out the first 0.1 s, so the start of the sound does not affect the measurement.
    const std::vector<float> plain = loopback().mono(rate / 10);
    EXPECT_NEAR(zeroCrossingHz(plain, rate), 400.0, 2.0);

    // Drops the sound recorded so far, so the next measurement holds only the new pitch and
    // volume: 400 Hz * 1.5 = 600 Hz at half the level.
    loopback().clear();
    source->pitch = 1.5f;
    source->volume = 0.5f;
    frames(60);
    const std::vector<float> shifted = loopback().mono(rate / 10);
    EXPECT_NEAR(zeroCrossingHz(shifted, rate), 600.0, 3.0);
    EXPECT_NEAR(rms(shifted) / rms(plain), 0.5, 0.03);

    // Volume below 0 is silence, not an inverted wave.
    loopback().clear();
    // RMS ignores sign, so an inverted wave would still measure far above the limit; only real
    // silence passes.
    source->volume = -0.4f;
    frames(30);
    EXPECT_LT(rms(loopback().mono(rate / 20)), 1e-4);
}

TEST_P(LoopbackTest, OneShotMixesOverTheClipWithoutChangingIt) {
    const auto base = tone(300.0f, 2.0f, 0.3f);
    source->clip = base;
    source->loop = true;
    source->Play();
    frames(30);
    source->PlayOneShot(tone(1200.0f, 0.3f, 0.3f));
    EXPECT_EQ(source->clip, base);
    frames(12); // 0.2 s while both play
    const int rate = loopback().sampleRate();
    // The one-shot starts at 0.5 s and 0.7 s have been rendered. This window runs from 0.52 s to
    // about 0.69 s, where both sounds play.
    const std::vector<float> both = loopback().mono(rate / 2 + rate / 50, rate / 6);
    EXPECT_GT(amplitudeAt(both, 1200.0, rate), 0.05);
    EXPECT_GT(amplitudeAt(both, 300.0, rate), 0.05);
    frames(30);
    // By now 72 frames, or 1.2 s, are rendered. The last quarter second starts at 0.95 s, after
    // the one-shot's end at 0.8 s.
    const std::vector<float> after = loopback().mono(loopback().frames() - rate / 4);
    EXPECT_LT(amplitudeAt(after, 1200.0, rate), 0.005) << "the one-shot is heard once";
    EXPECT_GT(amplitudeAt(after, 300.0, rate), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Loopback, LoopbackTest, ::testing::Values(AudioOutput::Loopback));
