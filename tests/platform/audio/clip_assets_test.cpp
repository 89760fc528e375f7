// The synthesised clips: every named clip exists and stays below the mix's headroom,
// the engine loops repeat at their firing rate without a seam, and they are pulses
// through resonances rather than a tone; scene files name them as assets.
#include "tests/platform/audio/audio_signal.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/content_error.h"
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace platform;
using namespace audio_signal;

namespace {

// A clip's samples in [-1, 1].
std::vector<float> samplesOf(const AudioClip& clip) {
    std::vector<float> s(static_cast<std::size_t>(clip.sampleCount()));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = clip.sample(i);
    return s;
}

double correlation(const std::vector<float>& x, std::size_t lag) {
    double xy = 0, xx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float a = x[i], b = x[(i + lag) % x.size()]; // the loop wraps round
        xy += double(a) * b;
        xx += double(a) * a;
    }
    return xy / xx;
}

} // namespace

TEST(ClipAssets, EveryNamedClipIsMadeAndLeavesHeadroom) {
    const auto names = AssetRegistry::instance().names("clip/");
    ASSERT_GE(names.size(), 14u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Asset<AudioClip> clip = AssetRegistry::instance().get<AudioClip>(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip, AssetRegistry::instance().get<AudioClip>(name)) << "made once, then shared";
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_EQ(static_cast<std::size_t>(clip->sampleCount()), clip->pcm().size()) << "the length known before the samples";
        float peak = 0.0f;
        for (float s : samplesOf(*clip)) peak = std::max(peak, std::abs(s));
        // The idle loops sit lower, so that opening the throttle is heard as louder.
        const bool idle = name.rfind("clip/engine_idle", 0) == 0;
        if (idle) EXPECT_LT(peak, 0.7f * ClipSynth::peak);
        else EXPECT_NEAR(peak, ClipSynth::peak, 1e-3f);
    }
    EXPECT_FALSE(AssetRegistry::instance().get<int>("clip/skid")) << "a name holds one type";
}

// Behind a back end that reads no samples a clip is made without them; it tells its
// length all the same, and reading the samples later gives what a clip made at once holds.
TEST(ClipAssets, ADeferredClipKnowsItsLengthAndLaterHoldsTheSameSamples) {
    const EngineCharacter& e = ClipSynth::character(ClipSynth::characterNames().front());
    const std::pair<const char*, std::function<Asset<AudioClip>()>> makers[] = {
        {"engine loop", [&] { return ClipSynth::engineLoop(e, e.idleRpm, 1.0f, "loop"); }},
        {"engine start", [&] { return ClipSynth::engineStart(e, "start"); }},
        {"skid", [] { return ClipSynth::skid("skid"); }},
    };
    for (const auto& [what, make] : makers) {
        SCOPED_TRACE(what);
        AudioClip::deferSynthesis(false);
        const Asset<AudioClip> now = make();
        AudioClip::deferSynthesis(true);
        const Asset<AudioClip> later = make();
        AudioClip::deferSynthesis(false);
        EXPECT_EQ(later->sampleCount(), now->sampleCount());
        EXPECT_EQ(later->length(), now->length());
        EXPECT_EQ(later->pcm(), now->pcm());
    }
}

TEST(ClipAssets, EngineLoopsRepeatAtTheFiringRateWithoutASeam) {
    for (const std::string& character : ClipSynth::characterNames()) {
        const EngineCharacter& e = ClipSynth::character(character);
        for (float rpm : {e.idleRpm, e.highRpm}) {
            SCOPED_TRACE(character + " at " + std::to_string(rpm));
            const Asset<AudioClip> loop = ClipSynth::engineLoop(e, rpm, 1.0f, "test");
            const std::vector<float> s = samplesOf(*loop);
            const double cycle = ClipSynth::sampleRate * 120.0 / rpm; // samples per four-stroke cycle
            // The loop holds a whole number of cycles.
            const double cycles = s.size() / cycle;
            EXPECT_NEAR(cycles, std::round(cycles), 0.02 * cycles);
            // One cycle on, the sound comes round again; half a firing interval on it does not.
            EXPECT_GT(correlation(s, static_cast<std::size_t>(std::lround(s.size() / std::round(cycles)))), 0.8);
            const double firing = cycle / static_cast<double>(e.firingAngles.size());
            EXPECT_LT(correlation(s, static_cast<std::size_t>(firing / 2)), 0.6);
            // The loop point is as smooth as the rest: its step is no bigger than the usual steps.
            double largest = 0;
            for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, double(std::abs(s[i] - s[i - 1])));
            EXPECT_LE(std::abs(s.front() - s.back()), largest);
            // Not a tone: a sine would have all of its power at the firing rate (ratio 1); the
            // pulses put more than a quarter of it into overtones.
            const double fundamental = amplitudeAt(s, ClipSynth::sampleRate / firing, ClipSynth::sampleRate);
            EXPECT_LT(fundamental / (std::sqrt(2.0) * rms(s)), 0.85);
        }
    }
}

TEST(ClipAssets, SceneFilesNameClipsAsAssets) {
    Engine engine;
    auto scene = SceneLoader::loadText(
        R"({"objects": [{"name": "bike", "components": [
              {"type": "AudioSource", "clip": {"asset": "clip/engine_idle_four"}, "loop": true},
              {"type": "AudioSource", "clip": null}]}]})",
        "inline.json", "level", -1, ".");
    const auto sources = scene->rootObjects()[0]->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->clip, AssetRegistry::instance().get<AudioClip>("clip/engine_idle_four"));
    EXPECT_FALSE(sources[1]->clip);

    struct Bad {
        const char* value;
        const char* message;
    };
    for (const Bad& bad : {Bad{R"({"asset": "clip/engine_idel"})", "known: clip/engine_high"},
                           Bad{R"({"asset": 3})", "expected an asset"}, Bad{R"("clip/skid")", "expected an asset"}}) {
        SCOPED_TRACE(bad.value);
        const std::string text = std::string(R"({"objects": [{"name": "bike", "components": [{"type": "AudioSource", "clip": )") +
                                 bad.value + "}]}]}";
        try {
            SceneLoader::loadText(text, "inline.json", "level", -1, ".");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("/objects/0/components/0/clip"), std::string::npos) << what;
            EXPECT_NE(what.find(bad.message), std::string::npos) << what;
        }
    }
}

// The loops the game plays for as long as a level or the menu lasts join without a seam:
// across the loop point neither a sample nor the level of 30 ms jumps further than it
// does anywhere inside the loop (so the slow swells and the grains line up too).
TEST(ClipAssets, NoiseLoopsAndTheMenuPadJoinWithoutASeam) {
    for (const char* name : {"clip/wind", "clip/tyre_asphalt", "clip/tyre_dirt", "clip/tyre_grass", "clip/menu_ambience"}) {
        SCOPED_TRACE(name);
        const std::vector<float> s = samplesOf(*AssetRegistry::instance().get<AudioClip>(name));
        ASSERT_GT(s.size(), static_cast<std::size_t>(ClipSynth::sampleRate));
        double largest = 0;
        for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, double(std::abs(s[i] - s[i - 1])));
        EXPECT_LE(std::abs(s.front() - s.back()), largest);
        const std::size_t w = ClipSynth::sampleRate * 3 / 100;
        double largestLevelStep = 0;
        for (std::size_t i = w; i + w <= s.size(); i += w / 10) {
            largestLevelStep = std::max(largestLevelStep, std::abs(rms(s, i, i + w) - rms(s, i - w, i)));
        }
        EXPECT_LE(std::abs(rms(s, 0, w) - rms(s, s.size() - w, s.size())), largestLevelStep);
    }
}

// A clip keeps the 16-bit samples the device plays: rounded to the nearest step, clipped
// at full scale.
TEST(ClipAssets, ClipsHoldTheSixteenBitSamplesTheDeviceIsGiven) {
    const AudioClip clip("steps", 44100, {-2.0f, -1.0f, -0.5f, 0.0f, 0.75f / 32767.0f, 0.25f, 1.0f, 3.0f});
    const std::vector<std::int16_t> expected{-32767, -32767, -16384, 0, 1, 8192, 32767, 32767};
    EXPECT_EQ(clip.pcm(), expected);
    EXPECT_FLOAT_EQ(clip.sample(5), 8192.0f / 32767.0f);
    EXPECT_FLOAT_EQ(clip.length(), 8.0f / 44100.0f);
}
