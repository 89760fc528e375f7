// The wheel collider on a 200 kg two-wheeled body: sag, landing, parking on a
// slope, rolling, braking, wheel speed and repeatability.
#include "physics_fixture.h"

#include <algorithm>

using namespace platform;
using namespace physics_test;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kFiftyKmh = 50.0f / 3.6f;

class WheelColliderTest : public PhysicsTest {
protected:
    float forwardSpeed(const Bike& b) const { return glm::dot(b.body->velocity(), b.root->transform().forward()); }
};

} // namespace

TEST_F(WheelColliderTest, SettlesAtTargetSagCarryingTheWholeWeight) {
    ground();
    // Start 5 cm high so the wheels have to find their rest position.
    Bike b = bike(0.5f);
    seconds(3.0f);
    const float travel = b.front->suspensionDistance;
    const float target = travel * b.front->suspensionSpring.targetPosition;
    float total = 0.0f;
    for (WheelCollider* w : {b.front, b.rear}) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(w->compression(), target, 0.002f);
        EXPECT_NEAR(w->sprungMass(), 100.0f, 0.01f) << "centre of mass midway: half each";
        total += hit.force;
    }
    EXPECT_NEAR(total, 200.0f * kGravity, 0.01f * 200.0f * kGravity);
}

TEST_F(WheelColliderTest, SprungMassFollowsTheCentreOfMass) {
    ground();
    Bike b = bike();
    // 0.35 m towards the front of a 1.4 m wheelbase: the front carries 3/4.
    b.body->setCenterOfMass(Vector3(0.0f, -0.6f, 0.35f));
    steps(1);
    EXPECT_NEAR(b.front->sprungMass(), 150.0f, 0.01f);
    EXPECT_NEAR(b.rear->sprungMass(), 50.0f, 0.01f);
    // Beyond the front wheel everything is on it, and the share is clamped.
    b.body->setCenterOfMass(Vector3(0.0f, -0.6f, 1.0f));
    steps(1);
    EXPECT_FLOAT_EQ(b.front->sprungMass(), 200.0f);
    EXPECT_FLOAT_EQ(b.rear->sprungMass(), 0.0f);
}

TEST_F(WheelColliderTest, DroppedFromOneMetreTheWheelsNeverSinkIntoTheGround) {
    ground();
    Bike b = bike(0.45f + 1.0f);
    float lowest = 1e9f;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        for (WheelCollider* w : {b.front, b.rear}) {
            Vector3 p;
            Quaternion q;
            w->GetWorldPose(p, q);
            lowest = std::min(lowest, p.y);
            landed = landed || w->isGrounded();
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_GE(lowest, 0.3f - 0.01f);
}

TEST_F(WheelColliderTest, ParkedOnTwentyDegreesWithBrakesHoldsAndRollsWhenReleased) {
    ground(-20.0f);
    const Quaternion tilt = Rotation::Euler(-20.0f, 0.0f, 0.0f);
    Bike b = bike(0.45f, tilt);
    for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = 2000.0f;
    seconds(2.0f);
    const Vector3 parked = b.root->transform().position();
    seconds(30.0f);
    EXPECT_LT(glm::length(b.root->transform().position() - parked), 0.01f);

    for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = 0.0f;
    const Vector3 released = b.root->transform().position();
    seconds(3.0f);
    const Vector3 moved = b.root->transform().position() - released;
    // Downhill is -z along the slope (the nose points uphill).
    EXPECT_LT(glm::dot(moved, tilt * kForward), -1.0f);
}

TEST_F(WheelColliderTest, FreeRollSlowsSmoothlyWithoutStoppingOrSpeedingUp) {
    ground();
    Bike b = bike();
    seconds(1.0f);
    b.body->setVelocity(Vector3(0.0f, 0.0f, kFiftyKmh));
    // Let the wheels spin up to road speed first.
    seconds(1.0f);
    float previous = forwardSpeed(b);
    const float start = previous;
    int positiveSlips = 0, negativeSlips = 0;
    for (int i = 0; i < 500; ++i) {
        steps(1);
        const float v = forwardSpeed(b);
        EXPECT_LE(v, previous + 1e-4f) << "step " << i;
        previous = v;
        for (WheelCollider* w : {b.front, b.rear}) {
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            if (hit.forwardSlip > 0.0f) ++positiveSlips;
            if (hit.forwardSlip < 0.0f) ++negativeSlips;
        }
    }
    EXPECT_TRUE(positiveSlips == 0 || negativeSlips == 0)
        << positiveSlips << " positive and " << negativeSlips << " negative forward slips";
    EXPECT_LT(previous, start) << "rolling costs some speed";
    EXPECT_GT(previous, 0.8f * start) << "but a free wheel does not stop dead in 10 s";
}

TEST_F(WheelColliderTest, LockedWheelsStopWithinTenPercentOfTheSlidingDistance) {
    ground();
    Bike b = bike();
    seconds(1.0f);
    b.body->setVelocity(Vector3(0.0f, 0.0f, kFiftyKmh));
    for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = 5000.0f;
    const float startZ = b.root->transform().position().z;
    int guard = 0;
    while (forwardSpeed(b) > 0.01f && guard++ < 1000) steps(1);
    const float distance = b.root->transform().position().z - startZ;
    const float expected = kFiftyKmh * kFiftyKmh / (2.0f * b.front->forwardFriction.asymptoteValue * kGravity);
    EXPECT_NEAR(distance, expected, 0.1f * expected);
    EXPECT_FLOAT_EQ(b.front->rpm(), 0.0f);
}

TEST_F(WheelColliderTest, FreeRollingRpmMatchesRoadSpeed) {
    ground();
    Bike b = bike();
    seconds(1.0f);
    b.body->setVelocity(Vector3(0.0f, 0.0f, 10.0f));
    seconds(2.0f);
    const float v = forwardSpeed(b);
    const float expected = v / 0.3f * 60.0f / (2.0f * glm::pi<float>());
    for (WheelCollider* w : {b.front, b.rear}) EXPECT_NEAR(w->rpm(), expected, 0.02f * expected);
}

TEST_F(WheelColliderTest, MotorTorqueDrivesForwardAndSteeringTurnsRight) {
    ground();
    Bike b = bike();
    seconds(1.0f);
    b.rear->motorTorque = 200.0f;
    b.front->steerAngle = 10.0f;
    seconds(3.0f);
    EXPECT_GT(forwardSpeed(b), 3.0f);
    EXPECT_GT(b.root->transform().position().x, 0.1f) << "positive steer turns towards +x";
    WheelHit hit;
    ASSERT_TRUE(b.rear->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f) << "a driven wheel spins faster than the road";
}

TEST_F(WheelColliderTest, InTheAirTheWheelHangsAndBrakeStopsItsSpin) {
    Bike b = bike(10.0f);
    b.body->useGravity = false;
    b.rear->motorTorque = 50.0f;
    seconds(0.5f);
    EXPECT_FALSE(b.rear->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(b.rear->GetGroundHit(hit));
    EXPECT_GT(b.rear->rpm(), 10.0f);
    Vector3 p;
    Quaternion q;
    b.rear->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 10.0f - b.rear->suspensionDistance, 1e-4f) << "fully extended";
    b.rear->motorTorque = 0.0f;
    b.rear->brakeTorque = 100.0f;
    steps(5);
    EXPECT_FLOAT_EQ(b.rear->rpm(), 0.0f);
}

TEST(WheelColliderDeterminism, SameInputTwiceGivesBitIdenticalTrajectories) {
    // Two worlds, one after the other, fed the same throttle and steering.
    auto trajectory = [] {
        std::uint64_t h = 1469598103934665603ull;
        Engine local;
        installPhysics(local);
        Scene& s = local.scenes().createEmptyScene("determinism");
        GameObject& g = s.CreateObject("Ground");
        g.transform().setPosition(Vector3(0, -1, 0));
        g.AddComponent<BoxCollider>().size = Vector3(60, 2, 400);
        GameObject& root = s.CreateObject("Bike");
        root.transform().setPosition(Vector3(0, 0.6f, 0));
        root.AddComponent<BoxCollider>().size = Vector3(0.3f, 0.3f, 1.2f);
        auto& rb = root.AddComponent<Rigidbody>();
        rb.mass = 200.0f;
        rb.setCenterOfMass(Vector3(0, -0.6f, 0));
        WheelCollider* wheels[2];
        for (int i = 0; i < 2; ++i) {
            GameObject& w = s.CreateObject(i ? "Rear" : "Front", &root.transform());
            w.transform().setLocalPosition(Vector3(0, 0, i ? -0.7f : 0.7f));
            wheels[i] = &w.AddComponent<WheelCollider>();
            wheels[i]->radius = 0.3f;
        }
        for (int step = 0; step < 400; ++step) {
            wheels[1]->motorTorque = step < 200 ? 150.0f : 0.0f;
            wheels[0]->steerAngle = 8.0f * std::sin(step * 0.05f);
            wheels[1]->brakeTorque = step > 300 ? 400.0f : 0.0f;
            local.runFrame(kStep);
            const Vector3 p = root.transform().position();
            const Quaternion q = root.transform().rotation();
            for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, wheels[0]->rpm(), wheels[1]->rpm()}) h = mixBits(h, v);
        }
        return h;
    };
    EXPECT_EQ(trajectory(), trajectory());
}
