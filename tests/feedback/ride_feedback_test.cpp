// Whole rides on the shipped bikes with the recorded 20 s ride script, heard through
// the loopback output: the engine is heard from the start, the mix never clips, a run
// is repeatable to the sample, and the rear-brake slide leaves marks behind the bike.
#include "app/game_setup.h"
#include "bike/pro_bike5.h"
#include "feedback/Speedometer.h"
#include "feedback/bike_sound.h"
#include "platform/audio/loopback_audio_backend.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace platform;

namespace {

std::string rideScript() {
    std::ifstream in(std::string(VELOCORE_CONTENT_DIR) + "/input/ride_20s.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Ride {
    std::vector<float> samples;
    int sampleRate = 0;
    std::size_t marksAfterSlide = 0;
    Vector3 bikeAtSlideEnd{0.0f};
    std::vector<Vector3> marks;
};

Ride ride(const std::string& bike, double seconds) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Settings::useMemory();
    Settings::SetString("Bike", bike);
    // Class-wide, so they outlive a level: each ride here is a fresh game.
    pro_bike5::isReverseOn = false;
    pro_bike5::EngineRPM = 0.0f;
    pro_bike5::bikeSpeed = 0.0f;
    Ride out;
    Engine engine;
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(rideScript(), "ride_20s")),
                     AudioOutput::Loopback);
    engine.scenes().LoadScene("kestra_JS");
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int f = 0; f < frames; ++f) {
        engine.runFrame(1.0f / 60.0f);
        if (f == 570) { // 9.5 s: the rear brake has just been let go
            for (const auto& o : engine.activeScene()->objects()) {
                if (o && o->name() == "skidMark(Clone)") out.marks.push_back(o->transform().position());
            }
            if (auto* b = engine.activeScene()->FindObjectOfType<pro_bike5>()) out.bikeAtSlideEnd = b->transform().position();
        }
    }
    auto& loopback = dynamic_cast<LoopbackAudioBackend&>(engine.module<AudioModule>()->backend());
    out.samples = loopback.samples();
    out.sampleRate = loopback.sampleRate();
    Settings::useMemory();
    return out;
}

} // namespace

class RideFeedback : public ::testing::TestWithParam<const char*> {};

TEST_P(RideFeedback, HeardFromTheStartNeverClippedAndMarkedBehindTheSlide) {
    const Ride r = ride(GetParam(), 14.0);
    ASSERT_EQ(r.samples.size(), static_cast<std::size_t>(14 * r.sampleRate * 2));
    float peak = 0.0f;
    for (float s : r.samples) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.9f) << "headroom left in the loudest moment";
    // Sound in every half second: the start, the idle, the ride.
    for (int half = 0; half < 28; ++half) {
        double sum = 0;
        const std::size_t from = static_cast<std::size_t>(half) * r.sampleRate, to = from + r.sampleRate;
        for (std::size_t i = from; i < to; ++i) sum += double(r.samples[i]) * r.samples[i];
        EXPECT_GT(std::sqrt(sum / double(to - from)), 0.005) << "silent at " << half * 0.5 << " s";
    }
    ASSERT_GT(r.marks.size(), 20u) << "the rear-brake slide leaves marks";
    for (const Vector3& m : r.marks) {
        EXPECT_LT(glm::distance(m, r.bikeAtSlideEnd), 60.0f) << "marks lie along the bike's track";
    }
}

INSTANTIATE_TEST_SUITE_P(Bikes, RideFeedback, ::testing::Values("Motocross", "SportBike", "ChopBike"));

// The gauges show the bike's speed and engine speed of the frame's last step, not the step
// before: sampled before the bike's own step, they lagged by one.
TEST(RideFeedbackGauges, ShowTheBikeAsItsLastStepLeftIt) {
    Settings::useMemory();
    Settings::SetString("Bike", "SportBike");
    pro_bike5::isReverseOn = false;
    Engine engine;
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(rideScript(), "ride_20s")));
    engine.scenes().LoadScene("kestra_JS");
    int compared = 0;
    for (int f = 0; f < 8 * 60; ++f) {
        engine.runFrame(1.0f / 60.0f);
        const Speedometer* gauge = engine.activeScene()->FindObjectOfType<Speedometer>();
        ASSERT_NE(gauge, nullptr);
        if (f < 60) continue;
        // Speeding up and shifting through 2 to 8 s: one step late would differ every frame.
        ASSERT_EQ(gauge->speed, pro_bike5::bikeSpeed) << "frame " << f;
        ASSERT_EQ(gauge->RPM, pro_bike5::EngineRPM) << "frame " << f;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(RideFeedbackRepeat, SameInputSameSound) {
    const Ride a = ride("SportBike", 4.0), b = ride("SportBike", 4.0);
    EXPECT_EQ(a.samples, b.samples);
}
