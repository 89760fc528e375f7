// The rider's sway proxy on each bike: it hangs from the seat, swings forward when the
// bike brakes hard and settles once the bike stands. (That it never pushes back on the
// bike is shown by whole rides being the same to the bit with and without it.) It is
// read by its orientation only, which is all the rider copies.
#include "app/game_setup.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/settings.h"
#include "rider/swayAnchor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct Sample {
    float time = 0.0f;
    float speed = 0.0f;        // m/s
    float pitch = 0.0f;        // proxy's lean forward (+) or back in the bike's frame, degrees
    float tiltDegrees = 0.0f;  // proxy's whole turn away from the bike's own orientation
    Vector3 bikePosition{0.0f};
    Quaternion bikeRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// `withoutProxy`: the proxy and its anchor are switched off once the bike is in place.
std::vector<Sample> rideAndBrake(const std::string& bike, bool withoutProxy = false) {
    Settings::useMemory();
    Settings::SetString("Bike", bike);
    Engine engine;
    const std::string script = "0.5 key down UpArrow\n"
                               "4.0 key up UpArrow\n"
                               "4.0 key down DownArrow\n";
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, bike + " brake")));
    engine.scenes().LoadScene("proving_ground");
    std::vector<Sample> samples;
    constexpr float kStep = 0.02f;
    const Rigidbody* body = nullptr;
    const Transform* proxy = nullptr;
    for (int f = 0; f < 700; ++f) {
        engine.runFrame(kStep);
        if (!body) {
            swayAnchor* anchor = engine.activeScene()->FindObjectOfType<swayAnchor>();
            if (!anchor || !anchor->bike) continue;
            body = anchor->bike.get();
            proxy = anchor->transform().Find("fakeCharPhysJoint");
            if (!proxy) return samples;
            if (withoutProxy) anchor->gameObject().SetActive(false);
        }
        const Transform& bikeT = body->transform();
        Sample s;
        s.time = float(f + 1) * kStep;
        s.speed = glm::length(body->velocity());
        s.bikePosition = bikeT.position();
        s.bikeRotation = bikeT.rotation();
        const Quaternion relative = glm::normalize(glm::inverse(bikeT.rotation()) * proxy->rotation());
        const Vector3 up = relative * Vector3(0.0f, 1.0f, 0.0f);
        s.pitch = glm::degrees(std::atan2(up.z, up.y));
        s.tiltDegrees = glm::degrees(glm::angle(relative));
        samples.push_back(s);
    }
    Settings::useMemory();
    return samples;
}

class SwayProxy : public ::testing::TestWithParam<std::string> {};

TEST_P(SwayProxy, SwingsForwardUnderHardBrakingAndSettlesAtAStandstill) {
    const auto samples = rideAndBrake(GetParam());
    ASSERT_GT(samples.size(), 600u);

    float accelerating = 0.0f, braking = 0.0f, topSpeed = 0.0f;
    for (const Sample& s : samples) {
        if (s.time > 1.0f && s.time < 4.0f) accelerating = std::max(accelerating, s.pitch);
        if (s.time < 4.0f) topSpeed = std::max(topSpeed, s.speed);
        if (s.time > 4.0f && s.time < 5.5f) braking = std::max(braking, s.pitch);
    }
    ASSERT_GT(topSpeed, 10.0f) << "the bike never got going";
    // The throttle sets it back; the brakes throw it forward, clearly.
    EXPECT_LT(accelerating, 1.0f);
    EXPECT_GT(braking, 4.0f);

    // Stopped: the last second finds it hanging still, upright on the bike.
    EXPECT_LT(samples.back().speed, 0.3f);
    for (size_t i = samples.size() - 50; i < samples.size(); ++i) {
        EXPECT_LT(samples[i].tiltDegrees, 1.0f) << "t=" << samples[i].time;
        EXPECT_NEAR(samples[i].pitch, samples.back().pitch, 0.05f) << "t=" << samples[i].time;
    }
}

// The proxy's bodies and joints touch nothing and nothing of theirs reaches the bike: the
// same ride goes the same to the last bit with them switched off.
TEST_P(SwayProxy, LeavesTheBikesRideUntouched) {
    const auto with = rideAndBrake(GetParam());
    const auto without = rideAndBrake(GetParam(), true);
    ASSERT_EQ(with.size(), without.size());
    ASSERT_GT(with.size(), 600u);
    for (size_t i = 0; i < with.size(); ++i) {
        ASSERT_EQ(with[i].bikePosition, without[i].bikePosition) << "t=" << with[i].time;
        ASSERT_EQ(with[i].bikeRotation, without[i].bikeRotation) << "t=" << with[i].time;
    }
}

INSTANTIATE_TEST_SUITE_P(Bikes, SwayProxy, ::testing::Values("SportBike", "Motocross", "ChopBike"),
                         [](const auto& info) { return info.param; });

} // namespace
