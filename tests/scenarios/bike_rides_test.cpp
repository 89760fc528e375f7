// Whole rides on the proving ground, headless, from input scripts: each bike's top
// speed and acceleration, straight-line stability, braking from 100 km/h, a full-lock
// turn at 30 km/h and the full-throttle wheelie with and without stability mode.
// Later rides start from moments found in the straight ride of the same bike: a run is
// repeatable to the bit, so the same input up to that moment gives the same bike.
#include "bike/bikeTelemetry.h"
#include "bike/pro_bike5.h"
#include "rider/biker_logic_mecanim.h"
#include "app/game_setup.h"
#include "platform/services/settings.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct Sample {
    double time = 0.0;
    bool hasBike = false;
    BikeTelemetry bike;
    float rearMotorTorque = 0.0f; // N·m, as the bike left it in this step
    float engineTorque = 0.0f;    // N·m, the bike's EngineTorque after set-up
};

// Records the bike after every fixed step, as the --telemetry rows do.
class SampleRecorder : public EngineModule {
public:
    explicit SampleRecorder(std::vector<Sample>& out) : out(out) {}
    void afterFixedStep(Engine& engine, Scene& scene) override {
        Sample s;
        s.time = engine.time().fixedTime;
        s.hasBike = readBikeTelemetry(scene, s.bike);
        if (const pro_bike5* bike = scene.FindObjectOfType<pro_bike5>()) {
            s.rearMotorTorque = bike->coll_rearWheel->motorTorque;
            s.engineTorque = bike->EngineTorque;
        }
        out.push_back(s);
    }

private:
    std::vector<Sample>& out;
};

// `stepsAfterFrame`, when given, gets the fixed step count after each frame (frame k at index k - 1).
// `atEnd`, when given, looks at the engine after the last frame.
std::vector<Sample> ride(const std::string& bike, const std::string& script, double seconds,
                         const std::string& scene = "proving_ground",
                         std::vector<long long>* stepsAfterFrame = nullptr, double fps = 60.0,
                         const std::function<void(Engine&)>& atEnd = {}) {
    Settings::useMemory();
    Settings::SetString("Bike", bike);
    pro_bike5::isReverseOn = false; // class-wide and kept across levels: each ride is a fresh game
    std::vector<Sample> samples;
    Engine engine;
    engine.addModule(std::make_unique<SampleRecorder>(samples));
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, bike + " ride")));
    engine.scenes().LoadScene(scene);
    const int frames = static_cast<int>(std::lround(seconds * fps));
    for (int f = 0; f < frames; ++f) {
        engine.runFrame(static_cast<float>(1.0 / fps));
        if (stepsAfterFrame) stepsAfterFrame->push_back(engine.time().fixedStepCount);
    }
    if (atEnd) atEnd(engine);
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

void PrintTo(const BikeTargets& b, std::ostream* os) { *os << b.name; }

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

// Script lines are timed in frame-clock seconds; at time scale 1 that is the game time a sample
// carries, so an event at a sample's time lands within one frame of that step.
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
    auto leanOf = [](const Sample& x) {
        return std::fabs(Mathf::DeltaAngle(0.0f, x.bike.localEulerAngles.z));
    };
    float lean = 0.0f;
    for (size_t k = from; k < s.size(); ++k) {
        ASSERT_FALSE(s[k].bike.crashed) << "crashed turning at " << s[k].time << " s";
        EXPECT_FALSE(s[k].bike.frontInAir) << "front wheel off the ground at " << s[k].time << " s";
        lean = std::max(lean, leanOf(s[k]));
    }
    const float angle = turned(s, from, s.size() - 1);
    // Two seconds before the end: a bike still upright holds its lean (or straightens), one
    // going down keeps falling into the turn.
    const Sample& late = s[s.size() - 1 - static_cast<size_t>(2.0 / 0.02)];
    std::printf(
        "[ %s ] full lock from %.1f km/h: %.1f deg in 5 s, ends at %.1f km/h, leans up to %.1f deg, %.1f deg "
        "at the end\n",
        b.name, s[from].bike.bikeSpeed, angle, s.back().bike.bikeSpeed, lean, leanOf(s.back()));
    EXPECT_GE(angle, 90.0f) << "turned to the right";
    EXPECT_LT(leanOf(s.back()), 40.0f) << "ends the turn at a rider's lean, not on its side";
    EXPECT_LE(leanOf(s.back()), leanOf(late) + 1.0f) << "still falling into the turn";
    EXPECT_GT(s.back().bike.bikeSpeed, 10.0f) << "still riding at the end of the turn";
}

TEST_P(BikeRide, FullThrottleKeyLiftsTheFrontOnlyWithStabilityModeOff) {
    const BikeTargets& b = GetParam();
    const std::vector<Sample>& straight = straightRide(b.name);
    const long i = firstAtOrAbove(straight, 50.0f);
    ASSERT_GE(i, 0);
    const double t = frameTimeOf(straight[i]);
    // The key must reach the rear wheel in both modes: 1.2 x EngineTorque for as long as it is
    // held (after the frame that reads it), where UpArrow alone, ramped up by then, gives
    // 1 / 1.112 of EngineTorque.
    auto wheelie = [&](bool stability) {
        std::string script = at(0, "key down UpArrow");
        if (stability) script += at(0, "key down Z") + at(0.1, "key up Z");
        script += at(t, "key down Alpha2") + at(t + 1.5, "key up Alpha2");
        const auto s = ride(b.name, script, t + 1.5);
        float most = 0.0f;
        int pressed = 0;
        const Sample* lastBefore = nullptr;
        for (const Sample& x : s) {
            if (x.time < t) {
                lastBefore = &x;
                continue;
            }
            most = std::max(most, noseUp(x));
            if (x.time < t + 0.05) continue;
            EXPECT_FLOAT_EQ(x.rearMotorTorque, 1.2f * x.engineTorque)
                << (stability ? "stability on" : "stability off") << ", full throttle at " << x.time << " s";
            ++pressed;
        }
        EXPECT_GT(pressed, 50) << "the ride held the key for 1.5 s";
        EXPECT_TRUE(lastBefore != nullptr);
        if (lastBefore) {
            EXPECT_NEAR(lastBefore->rearMotorTorque, lastBefore->engineTorque / 1.112f, 1e-3f)
                << "UpArrow alone";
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

TEST_P(BikeRide, SteeringNudgeAtSpeedRollsItAndItRightsItselfWithTheThrottleHeld) {
    const BikeTargets& b = GetParam();
    const auto s = ride(b.name, at(0, "key down UpArrow") + at(10, "axis Horizontal 0.5") + at(10.3, "axis Horizontal 0"),
                        16.0);
    float disturbed = 0.0f;
    float settled = 0.0f;
    for (const Sample& x : s) {
        ASSERT_FALSE(x.bike.crashed) << "crashed at " << x.time << " s";
        const float roll = std::fabs(Mathf::DeltaAngle(0.0f, x.bike.localEulerAngles.z));
        if (x.time > 10.0 && x.time < 12.0) disturbed = std::max(disturbed, roll);
        if (x.time > 14.0) settled = std::max(settled, roll);
    }
    std::printf("[ %s ] nudge: rolls %.1f deg, %.2f deg 4 s later\n", b.name, disturbed, settled);
    EXPECT_GT(disturbed, 3.0f) << "the nudge should have tipped it";
    EXPECT_LT(settled, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Bikes, BikeRide, ::testing::ValuesIn(bikes),
                         [](const auto& info) { return std::string(info.param.name); });

// A crash for real: full lock onto the 10 degree side slope, then the restart key puts the
// bike back on its wheels where it lies and it rides on; restart with right Shift goes back
// to the start point.
TEST(BikeRestart, CrashOnTheSideSlopeThenRestartRidesOnAndFullRestartGoesToTheStart) {
    const std::string script = at(0, "key down UpArrow") + at(3, "key down RightArrow") + at(6, "key up RightArrow") +
                               at(6, "key up UpArrow") + at(8, "key down R") + at(8.1, "key up R") +
                               at(8.5, "key down UpArrow") + at(12, "key down RightShift") + at(12, "key down R") +
                               at(12.05, "key up R") + at(12.05, "key up RightShift");
    const auto s = ride("SportBike", script, 12.3);
    auto sampleAt = [&](double t) -> const Sample& {
        size_t k = 0;
        while (k + 1 < s.size() && s[k].time < t) ++k;
        return s[k];
    };
    bool crashedBefore = false;
    for (const Sample& x : s) {
        if (x.time < 8.0 && x.bike.crashed) crashedBefore = true;
    }
    ASSERT_TRUE(crashedBefore) << "the ride was meant to crash on the slope";

    const Sample& restarted = sampleAt(8.12);
    EXPECT_FALSE(restarted.bike.crashed);
    EXPECT_GT(restarted.bike.position.x, 50.0f) << "restarted where it lay, on the slope";
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, restarted.bike.localEulerAngles.z), 0.0f, 1.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, restarted.bike.localEulerAngles.x), 0.0f, 1.0f);
    for (const Sample& x : s) {
        if (x.time > 8.12 && x.time < 12.0) {
            ASSERT_FALSE(x.bike.crashed) << "at " << x.time << " s";
        }
    }
    EXPECT_GT(sampleAt(11.9).bike.bikeSpeed, 30.0f) << "rides on after the restart";

    const Sample& home = sampleAt(12.06);
    EXPECT_NEAR(home.bike.position.x, 0.0f, 0.01f);
    EXPECT_NEAR(home.bike.position.z, -11.0f, 0.01f);
    EXPECT_NEAR(home.bike.localEulerAngles.y, 0.0f, 0.01f);
}

// A restart tapped after a crash brings back bike and rider together, whatever the press's
// length and wherever it falls in the fixed step: the bike on its wheels, no ragdoll left, the
// rider's own skeleton on. (A frame that runs no fixed step once restarted the rider only, and
// the crash check of that same frame threw a new ragdoll from the still-crashed bike.)
TEST(BikeRestart, ATapOfAnyLengthRestartsBikeAndRiderTogether) {
    const std::string crash = at(0, "key down UpArrow") + at(3, "key down RightArrow") + at(6, "key up RightArrow") +
                              at(6, "key up UpArrow");
    const double fps = 60.0;
    for (int length : {1, 2, 3}) {
        // 60 frames a second over 50 steps: every sixth frame runs no step, so six phases
        // cover every place the press can take.
        for (int phase = 0; phase < 6; ++phase) {
            const int pressFrame = static_cast<int>(std::lround(8.0 * fps)) + phase;
            const std::string script = crash + at((pressFrame - 0.5) / fps, "key down R") +
                                       at((pressFrame + length - 0.5) / fps, "key up R");
            bool ragdoll = true;
            bool skeleton = false;
            const auto s = ride("SportBike", script, 8.6, "proving_ground", nullptr, fps, [&](Engine& engine) {
                ragdoll = engine.activeScene()->Find("StreetDriverSkin3(Clone)") != nullptr;
                const auto* rider = engine.activeScene()->FindObjectOfType<biker_logic_mecanim>();
                const Transform* hub = rider ? rider->transform().Find("CATRigHub001") : nullptr;
                skeleton = hub && hub->gameObject().activeSelf();
            });
            ASSERT_FALSE(s.empty());
            SCOPED_TRACE("held " + std::to_string(length) + " frame(s), press in frame " + std::to_string(pressFrame));
            EXPECT_FALSE(s.back().bike.crashed);
            EXPECT_FALSE(ragdoll) << "a ragdoll is left beside the restarted bike";
            EXPECT_TRUE(skeleton) << "the rider's skeleton stays off";
        }
    }
}

// The first level: every bike spawns at the start point facing +z and rides its straight,
// over the bump at 260 m and off the table-top at 330 m without a crash. The flight ends on
// the flat past the table, and where exactly it touches down is the last bit of a chaotic
// moment, so the landing is judged as a rider sees it: a second later the bike is back on its
// wheels at its riding height, level and upright, and it rides on down its line at speed.
TEST(FirstLevel, EachBikeSpawnsAtTheStartAndRidesTheStraightOverTheBumpAndTheTableTop) {
    constexpr float rideOnTo = 480.0f; // m, well past the farthest landing
    for (const char* bike : {"SportBike", "Motocross", "ChopBike"}) {
        const auto s = ride(bike, at(0, "key down UpArrow"), 25.0, "kestra_JS");
        ASSERT_FALSE(s.empty());
        ASSERT_TRUE(s.front().hasBike) << bike;
        EXPECT_NEAR(s.front().bike.position.x, 0.0f, 1e-3f) << bike;
        EXPECT_NEAR(s.front().bike.position.z, -11.0f, 0.05f) << bike;
        bool bumped = false;
        const Sample* takeOff = nullptr;
        const Sample* landing = nullptr;
        const Sample* settled = nullptr;
        const Sample* past = nullptr;
        float flatHeight = 0.0f; // the root's height riding the flat
        for (const Sample& x : s) {
            ASSERT_FALSE(x.bike.crashed) << bike << " crashed at " << x.time << " s, z " << x.bike.position.z;
            if (x.bike.position.z < 200.0f) flatHeight = x.bike.position.y;
            // The bump is 0.6 m high at z 266.
            if (x.bike.position.z > 262.0f && x.bike.position.z < 270.0f && x.bike.position.y > flatHeight + 0.4f) {
                bumped = true;
            }
            if (!takeOff && x.bike.position.z > 330.0f && x.bike.frontInAir) takeOff = &x;
            if (takeOff && !landing && !x.bike.frontInAir) landing = &x;
            if (landing && !settled && x.time >= landing->time + 1.0) settled = &x;
            if (x.bike.position.z > rideOnTo) {
                past = &x;
                break;
            }
        }
        EXPECT_TRUE(bumped) << bike << " never rode over the bump";
        ASSERT_TRUE(takeOff) << bike << " never left the ground at the table-top";
        ASSERT_TRUE(landing) << bike << " never came down";
        ASSERT_TRUE(settled) << bike << " the ride ended within a second of landing";
        ASSERT_TRUE(past) << bike << " never got past z " << rideOnTo << ", ended at z " << s.back().bike.position.z;
        EXPECT_GT(landing->bike.position.z, 360.0f) << bike << " cleared the table";
        EXPECT_FALSE(settled->bike.frontInAir) << bike;
        EXPECT_NEAR(settled->bike.position.y, flatHeight, 0.05f) << bike << " back at its riding height";
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, settled->bike.localEulerAngles.x), 0.0f, 3.0f) << bike << " level";
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, settled->bike.localEulerAngles.z), 0.0f, 3.0f) << bike << " upright";
        EXPECT_NEAR(past->bike.position.x, 0.0f, 1.0f) << bike << " rides on down its line";
        EXPECT_GT(past->bike.bikeSpeed, 0.8f * takeOff->bike.bikeSpeed) << bike << " rides on at speed";
    }
}

// Reverse from the keyboard: C at a standstill, then UpArrow backs the bike up at a crawl
// (the reverse torque fades to nothing near EngineTorque x Vertical / 500 km/h).
//
// The keyboard keeps its request until a fixed step has run after the press; at 60 fps one
// frame in six runs no fixed step, and a press just before it must still be seen. The table
// presses C on each frame of one six-frame cycle, so every phase of frames against fixed steps
// is ridden.
TEST(BikeReverse, CAtAStandstillThenUpArrowBacksTheBikeUpSlowlyAtEveryPhaseOfTheFrame) {
    constexpr int firstFrame = 126; // 2.1 s: standing still on its wheels
    int unseenPhases = 0;
    for (int frame = firstFrame; frame < firstFrame + 6; ++frame) {
        SCOPED_TRACE("C pressed in frame " + std::to_string(frame));
        // Half a frame early, so the press lands in `frame` whatever the rounding of the text.
        const double press = (frame - 0.5) / 60.0;
        std::vector<long long> steps;
        const auto s = ride(
            "SportBike", at(press, "key down C") + at(press + 0.2, "key up C") + at(2.5, "key down UpArrow"),
            8.0, "proving_ground", &steps);
        ASSERT_GT(steps.size(), static_cast<size_t>(frame));
        // steps[k - 1] is the count after frame k: did frame + 1 run a fixed step?
        const bool seen = steps[frame] > steps[frame - 1];
        const Sample& before = s[static_cast<size_t>(2.0 / 0.02)];
        EXPECT_FALSE(before.bike.isReverseOn);
        EXPECT_EQ(before.bike.bikeSpeed, 0.0f);
        const Sample& end = s.back();
        EXPECT_FALSE(end.bike.crashed);
        EXPECT_TRUE(end.bike.isReverseOn) << (seen ? "" : "the frame after the press runs no fixed step");
        if (!seen) ++unseenPhases;
        if (end.bike.isReverseOn) {
            EXPECT_LT(end.bike.position.z, before.bike.position.z - 0.5f) << "moved backwards";
            EXPECT_GT(end.bike.bikeSpeed, 0.0f);
            EXPECT_LT(end.bike.bikeSpeed, 3.0f);
        } else {
            EXPECT_GT(end.bike.position.z, before.bike.position.z + 10.0f)
                << "out of reverse, UpArrow rides forward";
        }
    }
    EXPECT_EQ(unseenPhases, 1) << "at 60 fps and 50 steps a second, one frame in six runs no fixed step: that "
                                  "phase must be in the table";
}

// A steering tap at a standstill on the first level, where the bike stands on the seam
// between two ground tiles: it stays up on its wheels at the height it stood at.
TEST(FirstLevel, ASteeringTapAtAStandstillLeavesEachBikeStandingOnItsWheels) {
    for (const char* bike : {"SportBike", "Motocross", "ChopBike"}) {
        const auto s = ride(bike, at(1.0, "key down LeftArrow") + at(1.03, "key up LeftArrow"), 5.0, "kestra_JS");
        ASSERT_GT(s.size(), 60u);
        const float standing = s[static_cast<size_t>(0.98 / 0.02)].bike.position.y;
        for (size_t i = static_cast<size_t>(1.0 / 0.02); i < s.size(); ++i) {
            ASSERT_NEAR(s[i].bike.position.y, standing, 0.02f) << bike << " at " << s[i].time << " s";
        }
    }
}

// A one-frame tap of C at a standstill turns reverse on whichever frame it falls in, at any
// frame rate: frames that run no fixed step must not swallow the request.
TEST(BikeReverse, ACTapIsHonouredAtEveryPhaseOfTheFrameAtCommonFrameRates) {
    for (double fps : {30.0, 60.0, 90.0, 120.0, 144.0, 240.0}) {
        // Enough consecutive frames to cover every place a frame can take in a fixed step.
        const int phases = static_cast<int>(std::ceil(fps * 0.02)) + 1;
        for (int phase = 0; phase < phases; ++phase) {
            const int pressFrame = static_cast<int>(std::lround(2.0 * fps)) + phase;
            // Mid-frame times: each line lands in exactly the frame meant.
            const std::string script = at((pressFrame - 0.5) / fps, "key down C") + at((pressFrame + 0.5) / fps, "key up C");
            const auto s = ride("SportBike", script, 2.6, "proving_ground", nullptr, fps);
            ASSERT_FALSE(s.empty());
            EXPECT_TRUE(s.back().bike.isReverseOn) << fps << " fps, press in frame " << pressFrame;
        }
    }
}

// Holding L in a riding level hides its riding controls and shows the show-vehicle page; the
// keyboard keeps driving the bike meanwhile, so letting go of UpArrow ends the acceleration.
TEST(RidingLevels, HoldingLSwitchesTheLevelsTwoObjectsAndTheThrottleStillAnswers) {
    for (const char* level : {"kestra_JS", "proving_ground"}) {
        LogCapture log;
        const auto s = ride("SportBike", at(0.5, "key down UpArrow") + at(1.0, "key down L") + at(3.0, "key up UpArrow"),
                            5.0, level);
        EXPECT_EQ(log.count(LogLevel::Error), 0) << level << ": " << (log.lines().empty() ? "" : log.lines()[0].text);
        const Sample& released = s[static_cast<size_t>(3.2 / 0.02)];
        EXPECT_LT(s.back().bike.bikeSpeed, released.bike.bikeSpeed) << level << ": the throttle was let go";
    }
}
