// Euler conventions, speed rounding, angle interpolation and curves.
#include "platform/math/animation_curve.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

float angleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

} // namespace

TEST(Rotation, EulerRoundTripsReadBackInZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},        // nose up reads just below 360
        {{0, -90, 0}, {0, 270, 0}},
        {{359.9f, 0, 0}, {359.9f, 0, 0}},  // just below 360 stays there, never 360 or negative
        {{0, 359.99f, 0}, {0, 359.99f, 0}},
        {{0, 0, 359.5f}, {0, 0, 359.5f}},
        {{45, 400, -30}, {45, 40, 330}},
        {{80, 170, 10}, {80, 170, 10}},
    };
    for (const Case& c : cases) {
        const Vector3 out = Rotation::ToEuler(Rotation::Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
            EXPECT_LT(angleGap(out[i], c.expected[i]), 0.01f) << "axis " << i << " of " << c.in.x << ","
                                                              << c.in.y << "," << c.in.z << " read " << out[i];
        }
    }
}

TEST(Rotation, EulerAppliesRollThenPitchThenYaw) {
    // Roll 90 then yaw 90: the right axis first turns to up, then yaw leaves it up.
    const Quaternion q = Rotation::Euler(0, 90, 90);
    const Vector3 right = q * kRight;
    EXPECT_NEAR(right.y, 1.0f, 1e-5f);
    // Pitch 90 then yaw 90: forward first points down, yaw keeps it down.
    const Vector3 forward = Rotation::Euler(90, 90, 0) * kForward;
    EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
    // Yaw 90 alone turns forward to +x.
    EXPECT_NEAR((Rotation::Euler(0, 90, 0) * kForward).x, 1.0f, 1e-5f);
}

TEST(Rotation, LookRotation) {
    EXPECT_NEAR(glm::length((Rotation::LookRotation({1, 0, 0}) * kForward) - Vector3(1, 0, 0)), 0.0f, 1e-5f);
    const Quaternion zero = Rotation::LookRotation({0, 0, 0});
    EXPECT_FLOAT_EQ(zero.w, 1.0f);
    // Straight up still gives a valid rotation whose forward is up.
    EXPECT_NEAR((Rotation::LookRotation({0, 1, 0}) * kForward).y, 1.0f, 1e-5f);
}

TEST(Mathf, SpeedReadsKmhWithOneDecimalRoundedHalfToEven) {
    // Exact halves of a tenth go to the even neighbour.
    EXPECT_FLOAT_EQ(Mathf::RoundHalfEven(12.5f), 12.0f);
    EXPECT_FLOAT_EQ(Mathf::RoundHalfEven(13.5f), 14.0f);
    EXPECT_FLOAT_EQ(Mathf::RoundHalfEven(-0.5f), 0.0f);
    struct Case {
        float metresPerSecond;
        float expectedKmh;
    };
    const Case cases[] = {
        {10.0f, 36.0f}, {2.0f, 7.2f}, {0.0f, 0.0f}, {55.5f, 199.8f},
        {0.049f / 3.6f, 0.0f}, // just below 0.05 km/h reads 0
        {0.051f / 3.6f, 0.1f}, // just above reads 0.1
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::SpeedKmh(c.metresPerSecond), c.expectedKmh) << c.metresPerSecond;
    }
}

TEST(Mathf, LerpClampsAndLerpAngleTakesTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 180, 1.0f), 180.0f); // exactly half a turn goes the positive way
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 190, 1.0f), -170.0f);
}

TEST(AnimationCurve, FlatTangentKeysGiveSmoothstepAndClampedEnds) {
    const AnimationCurve steer({{0.0f, 20.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 0.0f, 0.0f}});
    for (float speed : {-10.0f, 0.0f, 10.0f, 37.5f, 50.0f, 99.0f, 100.0f, 250.0f}) {
        const float s = std::clamp(speed / 100.0f, 0.0f, 1.0f);
        const float expected = 20.0f - 19.0f * (3 * s * s - 2 * s * s * s);
        EXPECT_NEAR(steer.Evaluate(speed), expected, 1e-4f) << speed;
    }
}

TEST(AnimationCurve, NaNReadsAsTheFirstKeyInsteadOfRunningOffTheKeys) {
    const AnimationCurve steer({{0.0f, 20.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 0.0f, 0.0f}});
    EXPECT_EQ(steer.Evaluate(std::numeric_limits<float>::quiet_NaN()), 20.0f);
}

TEST(AnimationCurve, TangentsShapeTheSegment) {
    // A straight line written with matching tangents evaluates as the line.
    const AnimationCurve line({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}, {3.0f, 6.0f, 2.0f, 2.0f}});
    for (float t : {0.1f, 0.5f, 1.0f, 2.2f}) EXPECT_NEAR(line.Evaluate(t), 2.0f * t, 1e-5f) << t;
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
}
