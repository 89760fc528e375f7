// Whole rides on the proving ground, headless, from input scripts: each bike's top
// speed and acceleration, straight-line stability, braking from 100 km/h, a full-lock
// turn at 30 km/h and the full-throttle wheelie with and without stability mode.
// Later rides start from moments found in the straight ride of the same bike: a run is
// repeatable to the bit, so the same input up to that moment gives the same bike.
#include "bike/bikeTelemetry.h"
#include "platform/app/game_setup.h"
#include "platform/app/settings.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct Sample {
    double time = 0.0;
    bool hasBike = false;
    BikeTelemetry bike;
};

// Records the bike after every fixed step, as the --telemetry rows do.
class SampleRecorder : public EngineModule {
public:
    explicit SampleRecorder(std::vector<Sample>& out) : out(out) {}
    void afterFixedStep(Engine& engine, Scene& scene) override {
        Sample s;
        s.time = engine.time().fixedTime;
        s.hasBike = readBikeTelemetry(scene, s.bike);
        out.push_back(s);
    }

private:
    std::vector<Sample>& out;
};

std::vector<Sample> ride(const std::string& bike, const std::string& script, double seconds) {
    Settings::useMemory();
    Settings::SetString("Bike", bike);
    std::vector<Sample> samples;
    Engine engine;
    engine.addModule(std::make_unique<SampleRecorder>(samples));
    installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, bike + " ride")));
    engine.scenes().LoadScene("proving_ground");
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int f = 0; f < frames; ++f) engine.runFrame(1.0f / 60.0f);
    Settings::useMemory();
    return samples;
}

// Nose-up angle in degrees (pitch just below 360 is nose up).
float noseUp(const Sample& s) {
    const float pitch = s.bike.localEulerAngles.x;
    return pitch > 180.0f ? 360.0f - pitch : -pitch;
}

// Heading change from the first to the last sample, summed step by step (degrees).
float turned(const std::vector<Sample>& samples, size_t from, size_t to) {
    float total = 0.0f;
    for (size_t i = from + 1; i <= to; ++i) {
        total += Mathf::DeltaAngle(samples[i - 1].bike.localEulerAngles.y, samples[i].bike.localEulerAngles.y);
    }
    return total;
}

// First sample at or above this speed after `from`; -1 when never.
long firstAtOrAbove(const std::vector<Sample>& s, float kmh, size_t from = 0) {
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i].hasBike && s[i].bike.bikeSpeed >= kmh) return static_cast<long>(i);
    }
    return -1;
}

std::string at(double t, const std::string& event) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f ", t);
    return buf + event + "\n";
}

struct BikeTargets {
    const char* name;
    float topMin, topMax;         // km/h
    float zeroTo100Min, zeroTo100Max; // s
    bool wheelies;                // the full-throttle key lifts the front with stability mode off
};

const BikeTargets bikes[] = {
    {"SportBike", 190, 220, 3, 6, true},
    {"Motocross", 110, 140, 4, 7, true},
    {"ChopBike", 140, 170, 6, 10, false},
};

constexpr double straightSeconds = 34.0;

// UpArrow alone from the start, no steering.
const std::vector<Sample>& straightRide(const std::string& bike) {
    static std::map<std::string, std::vector<Sample>> cache;
    auto it = cache.find(bike);
    if (it == cache.end()) it = cache.emplace(bike, ride(bike, "0 key down UpArrow\n", straightSeconds)).first;
    return it->second;
}

// The frame-clock time of a sample, for script lines: steps end on frame boundaries here.
double frameTimeOf(const Sample& s) { return s.time; }

class BikeRide : public ::testing::TestWithParam<BikeTargets> {};

} // namespace

TEST_P(BikeRide, ReachesItsTopSpeedAndAccelerationOnUpArrowAloneAndStaysUpright) {
    const BikeTargets& b = GetParam();
    const std::vector<Sample>& s = straightRide(b.name);
    ASSERT_FALSE(s.empty());
    float top = 0.0f;
    float maxRoll = 0.0f;
    float maxDrift = 0.0f;
    for (const Sample& x : s) {
        ASSERT_TRUE(x.hasBike);
        ASSERT_FALSE(x.bike.crashed) << "crashed at " << x.time << " s";
        top = std::max(top, x.bike.bikeSpeed);
        maxRoll = std::max(maxRoll, std::fabs(Mathf::DeltaAngle(0.0f, x.bike.localEulerAngles.z)));
        maxDrift = std::max(maxDrift, std::fabs(x.bike.position.x));
    }
    const long i100 = firstAtOrAbove(s, 100.0f);
    ASSERT_GE(i100, 0) << "never reached 100 km/h";
    const double t100 = s[i100].time;
    std::printf("[ %s ] top %.1f km/h, 0-100 %.2f s, max roll %.1f deg, drift %.2f m, z %.0f m\n", b.name, top, t100,
                maxRoll, maxDrift, s.back().bike.position.z);
    EXPECT_GE(top, b.topMin);
    EXPECT_LE(top, b.topMax);
    EXPECT_GE(t100, b.zeroTo100Min);
    EXPECT_LE(t100, b.zeroTo100Max);
    EXPECT_LT(maxRoll, 15.0f) << "ridden straight, the bike stays upright";
    // The top speed is a plateau, not a moment on the way up.
    const long nearTop = firstAtOrAbove(s, top - 2.0f);
    EXPECT_LT(s[nearTop].time, straightSeconds - 3.0) << "still accelerating at the end of the ride";
}

TEST_P(BikeRide, FrontBrakeFromAHundredStopsWithinEightyMetresUpright) {
    const BikeTargets& b = GetParam();
    const std::vector<Sample>& straight = straightRide(b.name);
    const long i = firstAtOrAbove(straight, 103.0f);
    ASSERT_GE(i, 0);
    const double brakeAt = frameTimeOf(straight[i]);
    const auto s = ride(b.name, at(0, "key down UpArrow") + at(brakeAt, "key up UpArrow") + at(brakeAt, "key down DownArrow"),
                        brakeAt + 12.0);
    const long from = [&] {
        for (size_t k = i; k < s.size(); ++k) {
            if (s[k].time > brakeAt && s[k].bike.bikeSpeed <= 100.0f) return static_cast<long>(k);
        }
        return -1L;
    }();
    ASSERT_GE(from, 0);
    long stop = -1;
    for (size_t k = from; k < s.size(); ++k) {
        ASSERT_FALSE(s[k].bike.crashed) << "crashed braking at " << s[k].time << " s";
        if (s[k].bike.bikeSpeed <= 0.5f) {
            stop = static_cast<long>(k);
            break;
        }
    }
    ASSERT_GE(stop, 0) << "still rolling 12 s after braking";
    const float distance = glm::length(s[stop].bike.position - s[from].bike.position);
    std::printf("[ %s ] braking 100-0: %.1f m in %.2f s\n", b.name, distance, s[stop].time - s[from].time);
    EXPECT_LE(distance, 80.0f);
}

TEST_P(BikeRide, FullLockAtThirtyTurnsAQuarterWithinFiveSecondsUpright) {
    const BikeTargets& b = GetParam();
    const std::vector<Sample>& straight = straightRide(b.name);
    const long i = firstAtOrAbove(straight, 30.0f);
    ASSERT_GE(i, 0);
    const double t = frameTimeOf(straight[i]);
    const auto s = ride(b.name, at(0, "key down UpArrow") + at(t, "key up UpArrow") + at(t, "key down RightArrow"), t + 5.0);
    size_t from = 0;
    while (from < s.size() && s[from].time < t) ++from;
    for (size_t k = from; k < s.size(); ++k) {
        ASSERT_FALSE(s[k].bike.crashed) << "crashed turning at " << s[k].time << " s";
    }
    const float angle = turned(s, from, s.size() - 1);
    std::printf("[ %s ] full lock from %.1f km/h: %.1f deg in 5 s, ends at %.1f km/h\n", b.name,
                s[from].bike.bikeSpeed, angle, s.back().bike.bikeSpeed);
    EXPECT_GE(angle, 90.0f) << "turned to the right";
}

TEST_P(BikeRide, FullThrottleKeyLiftsTheFrontOnlyWithStabilityModeOff) {
    const BikeTargets& b = GetParam();
    const std::vector<Sample>& straight = straightRide(b.name);
    const long i = firstAtOrAbove(straight, 50.0f);
    ASSERT_GE(i, 0);
    const double t = frameTimeOf(straight[i]);
    auto wheelie = [&](bool stability) {
        std::string script = at(0, "key down UpArrow");
        if (stability) script += at(0, "key down Z") + at(0.1, "key up Z");
        script += at(t, "key down Alpha2") + at(t + 1.5, "key up Alpha2");
        const auto s = ride(b.name, script, t + 1.5);
        float most = 0.0f;
        for (const Sample& x : s) {
            if (x.time >= t) most = std::max(most, noseUp(x));
        }
        return most;
    };
    const float off = wheelie(false);
    const float on = wheelie(true);
    std::printf("[ %s ] full throttle from %.1f km/h: nose up %.1f deg (stability off), %.1f deg (on)\n", b.name,
                straight[i].bike.bikeSpeed, off, on);
    if (b.wheelies) {
        EXPECT_GE(off, 5.0f);
    }
    EXPECT_LT(on, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Bikes, BikeRide, ::testing::ValuesIn(bikes),
                         [](const auto& info) { return std::string(info.param.name); });
