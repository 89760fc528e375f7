// The bike's physics step on a small bike built in code: gears, drive and coasting,
// full throttle, brakes and the rear slide, steering, mass shift, crash bands and
// restart, wheel placement and suspension animation.
#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace platform;

namespace {

// The rear wheel's spin can be pinned, so gear cases get exact engine speeds.
class testBike : public pro_bike5 {
public:
    // While empty, the real wheel's speed is used; a value replaces it until it is changed or
    // reset.
    std::optional<float> pinnedRearRpm;

protected:
    float rearWheelRpm() const override { return pinnedRearRpm ? *pinnedRearRpm : pro_bike5::rearWheelRpm(); }
};

enum class Pose {
    OnGround, // wheel centres 0.45 above a flat ground, body held still (kinematic)
    InAir,    // 10 m up, no gravity: the body keeps whatever velocity a test gives it
};

// Wheelbase 1.4, radius 0.35, suspension travel 0.2; scene values EngineTorque 100,
// frontBrakePower 50, normalCoM 0.3, CoMWhenCrahsed 0.6, mass 200 kg.
class BikeTest : public ::testing::Test {
protected:
    // Builds the whole bike under an inactive root and activates it last, so the components start
    // with their wheels, marker and numbers in place. The hub is made first, because the bike
    // looks for it in the scene.
    explicit BikeTest(Pose pose = Pose::OnGround) {
        // Static, so a test that ended in reverse would otherwise hand that state to the next one.
        pro_bike5::isReverseOn = false;
        installPhysics(engine);
        hub = &scene.CreateObject("gameScenario").AddComponent<controlHub>();

        GameObject& ground = scene.CreateObject("ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {30, 1, 30};

        GameObject& root = scene.CreateObject("rigid_bike(Clone)");
        root.SetActive(false);
        root.transform().setPosition({0, pose == Pose::OnGround ? 0.45f : 10.0f, 0});
        body = &root.AddComponent<Rigidbody>();
        body->mass = 200.0f;
        body->isKinematic = pose == Pose::OnGround;
        body->useGravity = false;
        GameObject& hull = scene.CreateObject("hull", &root.transform());
        auto& box = hull.AddComponent<BoxCollider>();
        box.center = {0, 0.4f, 0};
        box.size = {0.3f, 0.3f, 0.8f};

        com = &scene.CreateObject("CoM", &root.transform()).transform();
        com->setLocalPosition({0, 0.3f, 0});

        front = &wheel(root, "coll_front_wheel", {0, 0, 0.7f}, {0, 0, 0});
        // The rear collider's object sits 0.18 lower than the front one, but its center is offset
        // 0.18 upward, so both wheel centres are level with the root. Local heights of the rear
        // wheel therefore differ from the front's by 0.18.
        rear = &wheel(root, "coll_rear_wheel", {0, -0.18f, -0.7f}, {0, 0.18f, 0});
        swingArm = &scene.CreateObject("swing_arm", &root.transform()).transform();
        swingArm->setLocalPosition({0, 0, -0.35f});
        handlebar = &scene.CreateObject("handlebar", &root.transform()).transform();
        handlebar->setLocalPosition({0, 0.6f, 0.6f});
        forkDown = &scene.CreateObject("fork_down", handlebar).transform();
        forkDown->setLocalPosition({0, -0.2f, 0.05f});

        bike = &root.AddComponent<testBike>();
        bike->coll_frontWheel = front;
        bike->coll_rearWheel = rear;
        bike->meshFrontWheel = front->transform().GetChild(0);
        bike->meshRearWheel = rear->transform().GetChild(0);
        bike->CoM = com;
        bike->normalCoM = 0.3f;
        bike->CoMWhenCrahsed = 0.6f;
        bike->rearPendulumn = swingArm;
        bike->steeringWheel = handlebar;
        bike->suspensionFront_down = forkDown;
        // Bands no test pose reaches unless it means to.
        bike->crashAngle01 = 60.0f;
        bike->crashAngle02 = 300.0f;
        // Angles stay below 360, so a pitch band at 400 can never be entered; only rolls from 60
        // to 300 count as a crash by default.
        bike->crashAngle03 = 400.0f;
        bike->crashAngle04 = 400.0f;
        bike->frontBrakePower = 50.0f;
        bike->EngineTorque = 100.0f;
        bike->airRes = 0.0f;
        bike->GearRatio = {4.0f, 2.5f, 1.8f, 1.4f, 1.1f};
        bike->MaxEngineRPM = 6000.0f;
        bike->MinEngineRPM = 1000.0f;
        bike->EngineRedline = 7000.0f;
        root.SetActive(true);
    }

    // Makes one wheel collider with its visible wheel as the first child, which is where the
    // constructor picks up the mesh.
    WheelCollider& wheel(GameObject& root, const char* name, Vector3 at, Vector3 center) {
        GameObject& o = scene.CreateObject(name, &root.transform());
        o.transform().setLocalPosition(at);
        scene.CreateObject(std::string(name) + "_mesh", &o.transform());
        auto& w = o.AddComponent<WheelCollider>();
        w.radius = 0.35f;
        w.suspensionDistance = 0.2f;
        w.center = center;
        w.suspensionSpring = {20000.0f, 2000.0f, 0.5f};
        return w;
    }

    // One frame of one fixed step.
    void step() {
        // The tests count in fixed steps, so a frame that ran none or two would spoil their
        // numbers. A failed assertion here leaves only this helper; the test body goes on.
        const long long before = engine.time().fixedStepCount;
        engine.runFrame(0.02f);
        ASSERT_EQ(engine.time().fixedStepCount, before + 1);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Speed set before a step is the speed the step reads (the bike is in the air, no drag).
    void rideAt(float kmh) { body->setVelocity({0, 0, kmh / 3.6f}); }
    // Changes the rotation only. Tests in the air usually zero the angular velocity as well, so
    // that the step reads the pose it was given.
    void pose(float pitch, float yaw, float roll) { bike->transform().setRotation(Rotation::Euler(pitch, yaw, roll)); }

    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("level");
    controlHub* hub;
    Rigidbody* body;
    Transform* com;
    WheelCollider* front;
    WheelCollider* rear;
    Transform* swingArm;
    Transform* handlebar;
    Transform* forkDown;
    testBike* bike;
};

// The same bike without ground contact or gravity and with a body that is free to move, for tests
// that set speeds and poses by hand.
class BikeInAirTest : public BikeTest {
protected:
    BikeInAirTest() : BikeTest(Pose::InAir) {}
};

} // namespace

TEST_F(BikeTest, GearboxTakesTheFirstFittingGearAndShowsItFromTheNextStep) {
    struct Case {
        int gear;
        float rearRpm;
        float engineRpm; // this step
        int newGear;
    };
    // Engine speed is the rear wheel's speed times the ratio of the current gear: 1600 x 4 = 6400
    // in gear 0. An up-shift needs a gear that brings it below 6000 (1600 x 2.5 = 4000), a
    // down-shift one that brings it above 1000 (500 x 2.5 = 1250).
    const Case cases[] = {
        {0, 1600, 6400, 1}, // between maximum and redline: kept, and shifts up
        {0, 2000, 6000, 1}, // above the redline: reads the maximum, which still shifts
        {3, 500, 700, 1},   // down-shift skips gear 2 (900 is not above 1000)
        {4, 6000, 6600, 4}, // no gear brings it under the maximum: stays
        {3, 5000, 7000, 4}, // exactly the redline is kept
        {2, 0, 0, 2},       // standing: no gear passes the down-shift test
        {2, -300, -540, 2}, // rolling backwards: likewise
    };
    // This first step also runs the bike's set-up, before the cases begin to change its gear.
    step();
    for (const Case& c : cases) {
        bike->CurrentGear = c.gear;
        bike->pinnedRearRpm = c.rearRpm;
        step();
        EXPECT_FLOAT_EQ(pro_bike5::EngineRPM, c.engineRpm) << "gear " << c.gear << " at " << c.rearRpm;
        EXPECT_EQ(bike->CurrentGear, c.newGear) << "gear " << c.gear << " at " << c.rearRpm;
    }
    bike->CurrentGear = 0;
    bike->pinnedRearRpm = 1600.0f;
    // The first step still reads gear 0 and shifts; the second reads 1600 x 2.5 = 4000 in gear 1.
    step();
    step();
    EXPECT_FLOAT_EQ(pro_bike5::EngineRPM, 4000.0f) << "the new gear shows one step later";
}

TEST_F(BikeTest, WithNoHubInTheSceneTheStepStillRunsTheEngineSpeedAndGearbox) {
    hub->gameObject().SetActive(false); // the scene-wide find sees active objects only
    // EngineRPM is static, so it is cleared to prove that this step wrote it.
    pro_bike5::EngineRPM = 0.0f;
    bike->CurrentGear = 0;
    bike->pinnedRearRpm = 1600.0f;
    LogCapture log;
    step();
    EXPECT_FLOAT_EQ(pro_bike5::EngineRPM, 6400.0f);
    EXPECT_EQ(bike->CurrentGear, 1);
    EXPECT_TRUE(log.contains("FixedUpdate")) << "the missing hub ends the step and is logged";
}

TEST_F(BikeTest, SetUpScalesTorquesAndAFreshHubCoastsWithEverythingReleased) {
    // Values other than 0, so that the zeros checked below must have been written by the step.
    rear->motorTorque = 55.0f;
    front->brakeTorque = 12.0f;
    step();
    // Set-up multiplies the scene values: 50 x 30 = 1500 for the brake and 100 x 20 = 2000 for the
    // engine. Tests that expect torques work with these scaled numbers.
    EXPECT_EQ(bike->frontBrakePower, 1500.0f);
    EXPECT_EQ(bike->EngineTorque, 2000.0f);
    EXPECT_EQ(rear->motorTorque, 0.0f);
    EXPECT_EQ(front->brakeTorque, 0.0f);
    EXPECT_FLOAT_EQ(com->localPosition().y, 0.3f);
    EXPECT_FLOAT_EQ(body->centerOfMass().y, 0.3f);
    EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_FLOAT_EQ(body->drag, 0.0f);
    EXPECT_FLOAT_EQ(body->angularDrag, 7.0f) << "at rest";

    hub->Vertical = 0.5f;
    step();
    EXPECT_FLOAT_EQ(rear->motorTorque, 1000.0f) << "100 x 20 x 0.5, whatever the gear";
}

TEST_F(BikeInAirTest, SpeedReadingAndDampingFollowTheBodysVelocity) {
    bike->airRes = 3.0f;
    struct Case {
        float metresPerSecond;
        float kmh;
    };
    // The reading is the length of the velocity in km/h rounded to a tenth: 0.049 km/h shows 0.0,
    // 0.051 shows 0.1, and -2 m/s shows 7.2 without a sign.
    const Case cases[] = {{10.0f, 36.0f}, {0.049f / 3.6f, 0.0f}, {0.051f / 3.6f, 0.1f}, {-2.0f, 7.2f}};
    for (const Case& c : cases) {
        body->setVelocity({0, 0, c.metresPerSecond});
        step();
        EXPECT_FLOAT_EQ(pro_bike5::bikeSpeed, c.kmh) << c.metresPerSecond << " m/s";
        const float v = std::fabs(c.metresPerSecond);
        // Damping uses the speed in m/s, not the rounded reading: at 10 m/s drag is 10 / 210 x 3 =
        // 0.143 and angular drag 10 / 20 + 7 = 7.5.
        EXPECT_NEAR(body->drag, v / 210.0f * 3.0f, 1e-5f);
        EXPECT_NEAR(body->angularDrag, v / 20.0f + 7.0f, 1e-5f);
    }
}

TEST_F(BikeInAirTest, FullThrottleStartsAboveNinetyPercentAndMovesTheCentreOfMassBackAndLow) {
    step();
    hub->Vertical = 0.9f;
    rideAt(30.0f);
    step();
    EXPECT_FLOAT_EQ(rear->motorTorque, 2000.0f * 0.9f) << "0.9 is ordinary throttle";
    EXPECT_FLOAT_EQ(com->localPosition().y, 0.3f);

    hub->Vertical = 0.91f;
    rideAt(30.0f);
    step();
    // Above 0.9 the stick no longer scales the torque: it is 2000 x 1.2 = 2400, where ordinary
    // throttle at 0.91 would give 1820.
    EXPECT_FLOAT_EQ(rear->motorTorque, 2400.0f);
    EXPECT_FLOAT_EQ(body->angularDrag, 20.0f);
    EXPECT_NEAR(body->centerOfMass().z, -1.0f, 1e-5f);
    EXPECT_NEAR(body->centerOfMass().y, -0.6f, 1e-5f);
    // The body took over the marker at z -1 earlier in the step, so marker and body disagree here
    // on purpose; checking only one of them would miss that order.
    EXPECT_EQ(com->localPosition().z, 0.0f) << "the marker is recentred at the end of the step, unsynced";
    EXPECT_NEAR(com->localPosition().y, -0.6f, 1e-5f);

    // Stability mode: the same push, the marker stays where the drive put it.
    hub->ESPMode = true;
    rideAt(30.0f);
    step();
    EXPECT_FLOAT_EQ(rear->motorTorque, 2400.0f);
    EXPECT_FLOAT_EQ(com->localPosition().y, 0.3f);
    EXPECT_FLOAT_EQ(body->centerOfMass().z, 0.0f);
}

TEST_F(BikeInAirTest, RearSpringStiffensWithTheNoseUpAngleAndIsRestoredWhenThrottleDrops) {
    struct Case {
        float pitch;
        float expected;
    };
    // The spring gains 500 for each degree the nose is up, to a limit of 20000: a pitch of 350 is
    // 10 degrees up and adds 5000.
    const Case cases[] = {
        {350.0f, 20000.0f + 5000.0f},
        {250.0f, 20000.0f + 20000.0f}, // capped, not + 55000
        {10.0f, 20000.0f},             // nose down: unchanged
    };
    bike->crashAngle01 = bike->crashAngle02 = 400.0f; // a flipped pose must not count as a crash here
    step();
    for (const Case& c : cases) {
        // Releasing the throttle between cases must bring back the set-up rate; otherwise the
        // additions would build up from case to case.
        hub->Vertical = 0.0f;
        step();
        ASSERT_FLOAT_EQ(rear->suspensionSpring.spring, 20000.0f) << "back to the set-up rate off full throttle";
        hub->Vertical = 1.0f;
        pose(c.pitch, 0, 0);
        body->setAngularVelocity(Vector3(0.0f));
        step();
        EXPECT_NEAR(rear->suspensionSpring.spring, c.expected, 0.1f) << "pitch " << c.pitch;
        EXPECT_FLOAT_EQ(rear->suspensionSpring.damper, 2000.0f);
    }
}

TEST_F(BikeTest, FrontBrakeScalesWithTheStickDropsTheMarkerAndNeedsTheFrontWheelDown) {
    step();
    hub->Vertical = -1.0f;
    step();
    // Brake torque is 1500 times how far the stick is pulled back, so -1 gives 1500 and -0.5 gives
    // 750. The marker drops by 0.4, from 0.3 to -0.1.
    EXPECT_FLOAT_EQ(front->brakeTorque, 1500.0f);
    EXPECT_EQ(rear->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(com->localPosition().y, -0.1f) << "from normalCoM 0.3 in the same step";
    EXPECT_FLOAT_EQ(body->centerOfMass().y, -0.1f);

    hub->Vertical = -0.5f;
    step();
    EXPECT_FLOAT_EQ(front->brakeTorque, 750.0f);

    // Lifted off the ground: no brake on either wheel.
    bike->transform().setPosition({0, 5, 0});
    // Two steps, so that the brake reads a contact state found after the bike was lifted.
    steps(2);
    EXPECT_EQ(front->brakeTorque, 0.0f);
    EXPECT_EQ(rear->brakeTorque, 0.0f);
    EXPECT_FLOAT_EQ(com->localPosition().y, 0.3f);
}

TEST_F(BikeTest, FrontWheelNotNamedAsExpectedNeverCountsAsOnTheGround) {
    // Ground contact of the front wheel is recognised by its object's name. Under another name it
    // never counts, so the front brake stays off although the wheel stands on the ground; placing
    // the visible wheel does not depend on the name.
    front->gameObject().setName("front_wheel");
    hub->Vertical = -1.0f;
    steps(3);
    EXPECT_EQ(front->brakeTorque, 0.0f);
    EXPECT_NE(bike->meshFrontWheel->localPosition().y, 0.0f) << "the wheel is still placed";
}

TEST_F(BikeInAirTest, RearBrakeLosesGripStepByStepUpToASpeedLimitAndRecovers) {
    step();
    hub->rearBrakeOn = true;
    // At rest the slide grows by 0.025 a step and stops at 0.9, which it reaches at step 36; the
    // last four steps check the limit.
    for (int i = 1; i <= 40; ++i) {
        // The speed is set again before each step, because both the growth and the limit of the
        // slide depend on it.
        rideAt(0.0f);
        step();
        const float expected = 1.0f - std::min(0.025f * i, 0.9f);
        ASSERT_NEAR(rear->sidewaysFriction.stiffness, expected, 1e-4f) << "step " << i;
    }
    EXPECT_FLOAT_EQ(rear->brakeTorque, 750.0f) << "half the front brake";
    // The front wheel loses half as much grip as the rear: 1 - 0.45 = 0.55.
    EXPECT_NEAR(front->sidewaysFriction.stiffness, 1.0f - 0.5f * 0.9f, 1e-4f);

    hub->rearBrakeOn = false;
    // Recovery takes 0.05 a step, so after 17 steps 0.05 of the 0.9 is left and the 18th clears
    // it.
    steps(17);
    EXPECT_GT(1.0f - rear->sidewaysFriction.stiffness, 0.01f);
    step();
    EXPECT_NEAR(rear->sidewaysFriction.stiffness, 1.0f, 1e-5f) << "18 steps of 0.05";
    EXPECT_EQ(rear->brakeTorque, 0.0f);
    EXPECT_NEAR(front->sidewaysFriction.stiffness, 1.0f, 1e-5f);

    // At 60 km/h the gain grows by 0.019 a step and stops at 0.7.
    hub->rearBrakeOn = true;
    rideAt(60.0f);
    step();
    EXPECT_NEAR(rear->sidewaysFriction.stiffness, 1.0f - 0.019f, 1e-4f);
    // From 0 to 0.7 in steps of 0.019 takes 37 steps, so 61 in all are enough to settle at the
    // limit.
    for (int i = 0; i < 60; ++i) {
        rideAt(60.0f);
        step();
    }
    EXPECT_NEAR(rear->sidewaysFriction.stiffness, 0.3f, 1e-4f);
}

TEST_F(BikeInAirTest, RiderLeaningForwardGivesTheFrontWheelGripUnderRearBraking) {
    step();
    hub->VerticalMassShift = 1.0f;
    step();
    EXPECT_NEAR(com->localPosition().z, 0.08f, 1e-6f);
    EXPECT_NEAR(body->centerOfMass().z, 0.08f, 1e-6f) << "synced in the same step";
    hub->rearBrakeOn = true;
    step();
    // With the marker 0.08 forward the front grip rises to 1.24, while the rear has lost only its
    // first step's 0.025.
    EXPECT_NEAR(front->sidewaysFriction.stiffness, 1.24f, 1e-5f);
    EXPECT_NEAR(rear->sidewaysFriction.stiffness, 0.975f, 1e-5f);

    // Recentring moves the marker at once; the body follows at the next sync.
    hub->rearBrakeOn = false;
    hub->VerticalMassShift = 0.0f;
    hub->Vertical = -1.0f; // front wheel in the air: braking coasts, which syncs
    step();
    EXPECT_EQ(com->localPosition().z, 0.0f);
    EXPECT_NEAR(body->centerOfMass().z, 0.08f, 1e-6f) << "coasting synced before the recentring";
    // This second step is the one that carries the recentred marker over to the body.
    step();
    EXPECT_EQ(body->centerOfMass().z, 0.0f);
}

TEST_F(BikeInAirTest, SteerAngleShrinksWithSpeedAndOnlyAnExactZeroMeansStraight) {
    struct Case {
        float kmh;
        float horizontal;
        float steer;
    };
    // The greatest steer angle falls evenly from 20 degrees at rest to 1 at 100 km/h and stays at
    // 1 beyond. It is multiplied by Horizontal: full input at 50 km/h gives 10.5, half left at
    // rest gives -10.
    const Case cases[] = {
        {0, 1, 20},  {0, -0.5f, -10}, {50, 1, 10.5f}, {100, 1, 1},
        {150, -1, -1}, {0, 0.001f, 0.02f}, // a tiny input still steers
    };
    step();
    for (const Case& c : cases) {
        hub->Horizontal = c.horizontal;
        rideAt(c.kmh);
        step();
        EXPECT_NEAR(front->steerAngle, c.steer, 1e-4f) << c.kmh << " km/h, " << c.horizontal;
    }

    hub->Horizontal = 0.8f;
    rideAt(0.0f);
    step();
    const Quaternion turned = handlebar->rotation();
    const Vector3 frontUp = front->transform().up();
    // The handlebar turns by the steer angle about the front collider's up axis.
    const Vector3 fwd = handlebar->forward();
    // The heading is read from the forward vector: 0.8 x 20 = 16 degrees at rest.
    EXPECT_NEAR(glm::degrees(std::atan2(fwd.x, fwd.z)), 16.0f, 0.2f);
    EXPECT_NEAR(glm::dot(handlebar->up(), frontUp), 1.0f, 1e-3f);

    // A zero input resets the wheel's steer angle, but the handlebar is not turned back by it.
    hub->Horizontal = 0.0f;
    step();
    EXPECT_EQ(front->steerAngle, 0.0f);
    // The absolute value matters, since a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(handlebar->rotation(), turned)), 1.0f, 1e-6f) << "the handlebar stays";
}

TEST_F(BikeInAirTest, CrashBandsAreClosedAtBothEnds) {
    enum Bound { None, RollLow, PitchHigh };
    struct Case {
        float pitch, roll;
        Bound pinned; // this bound is set to exactly the angle the step reads
        bool crash;
    };
    // Roll crashes from 60 to 300 and pitch from 70 to 290, both ends included; the cases sit on a
    // bound, just outside one, or well inside.
    const Case cases[] = {
        {0, 59.9f, None, false}, {0, 60, RollLow, true},    {0, 300.1f, None, false},
        {290, 0, PitchHigh, true}, {291, 0, None, false},   {69.9f, 0, None, false},
        {75, 0, None, true},       {0, 180, None, true},
    };
    step();
    for (const Case& c : cases) {
        bike->crashAngle01 = 60.0f;
        bike->crashAngle02 = 300.0f;
        bike->crashAngle03 = 70.0f;
        bike->crashAngle04 = 290.0f;
        // Stands the bike up and clears the crash flag left by the case before, so each case
        // starts upright. The flag is then dropped, or the next step would restart again instead
        // of testing the pose.
        hub->restartBike = true;
        step();
        hub->restartBike = false;
        ASSERT_FALSE(bike->crashed);
        pose(c.pitch, 0, c.roll);
        body->setAngularVelocity(Vector3(0.0f));
        const Vector3 e = bike->transform().localEulerAngles();
        // An angle converted to a quaternion and back may not be exactly 60 or 290. Setting the
        // bound to the value read back tests true equality.
        if (c.pinned == RollLow) bike->crashAngle01 = e.z;
        if (c.pinned == PitchHigh) bike->crashAngle04 = e.x;
        step();
        EXPECT_EQ(bike->crashed, c.crash) << "pitch " << c.pitch << " roll " << c.roll;
        if (c.crash) {
            EXPECT_FLOAT_EQ(body->drag, 0.1f);
            EXPECT_FLOAT_EQ(body->angularDrag, 0.01f);
            EXPECT_FLOAT_EQ(body->centerOfMass().y, 0.6f);
        }
    }
}

TEST_F(BikeInAirTest, CrashedBikeHasNoDriveNoSteerButItsRiderStillShiftsTheMass) {
    step();
    // A roll of 90 lies inside the default band from 60 to 300.
    pose(0, 0, 90);
    step();
    ASSERT_TRUE(bike->crashed);
    // Back out of the band without a restart: still crashed, and the crash test no longer
    // puts the marker back each step.
    pose(0, 0, 0);
    body->setAngularVelocity(Vector3(0.0f));
    hub->Vertical = 1.0f;
    hub->Horizontal = 1.0f;
    hub->HorizontalMassShift = -1.0f;
    steps(2);
    EXPECT_EQ(rear->motorTorque, 0.0f);
    EXPECT_EQ(front->motorTorque, 0.0f);
    EXPECT_EQ(front->steerAngle, 0.0f);
    EXPECT_TRUE(bike->crashed);
    // A full shift to the left moves the marker 0.025 sideways, and the body follows even while
    // crashed.
    EXPECT_FLOAT_EQ(com->localPosition().x, -0.025f);
    EXPECT_FLOAT_EQ(body->centerOfMass().x, -0.025f);
}

TEST_F(BikeInAirTest, RestartStandsTheBikeUpWhereItLiesAndFullRestartAtTheStartPoint) {
    step();
    bike->transform().setPosition({4, 10, 2});
    pose(20, 135, 90);
    body->setAngularVelocity(Vector3(0.0f));
    step();
    ASSERT_TRUE(bike->crashed);
    const Vector3 lying = bike->transform().position();

    hub->restartBike = true;
    // A speed other than 0, so the check below proves that the restart stops the body.
    body->setVelocity({1, 2, 3});
    step();
    EXPECT_FALSE(bike->crashed) << "the crash test of that step sees the upright pose";
    const Vector3 e = bike->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    // Only pitch and roll are levelled; the bike keeps the heading it crashed with.
    EXPECT_NEAR(e.y, 135.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(bike->transform().position().y, lying.y + 0.1f, 1e-4f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(com->localPosition().y, 0.3f);
    EXPECT_FLOAT_EQ(body->centerOfMass().y, 0.3f);

    // Each step with the flag held lifts the bike by another 0.1, so three steps make 0.3.
    steps(2);
    EXPECT_NEAR(bike->transform().position().y, lying.y + 0.3f, 1e-4f) << "held for three steps";

    hub->restartBike = false;
    hub->fullRestartBike = true;
    step();
    EXPECT_NEAR(bike->transform().position().x, 4.0f, 1e-4f) << "full restart alone does nothing";

    // Only both flags together send the bike to the start point, where the heading is reset to 0
    // as well.
    hub->restartBike = true;
    step();
    EXPECT_NEAR(glm::length(bike->transform().position() - Vector3(0, 1.1f, -11)), 0.0f, 1e-4f);
    EXPECT_NEAR(bike->transform().localEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(BikeInAirTest, ReverseTogglesOnlyAtAStandstillAndItsTorqueFadesWithSpeed) {
    step();
    hub->reverse = true;
    // At 12 km/h the toggle is refused and the request stays set, so the next step at a standstill
    // honours it without being asked again.
    rideAt(12.0f);
    step();
    EXPECT_FALSE(pro_bike5::isReverseOn);
    EXPECT_TRUE(hub->reverse) << "the request waits while the bike rolls";
    rideAt(0.0f);
    step();
    EXPECT_TRUE(pro_bike5::isReverseOn);
    EXPECT_FALSE(hub->reverse) << "honoured and cleared";

    hub->Vertical = 1.0f;
    struct Case {
        float kmh, torque;
    };
    // The torque starts at -200 and rises by 50 for each km/h: it is 0 at 4 km/h and pushes
    // forward with 50 at 5, which holds the bike back.
    const Case cases[] = {{0, -200}, {4, 0}, {5, 50}};
    for (const Case& c : cases) {
        rideAt(-c.kmh);
        step();
        EXPECT_NEAR(rear->motorTorque, c.torque, 1e-3f) << c.kmh << " km/h";
    }
    // The full-throttle branch would have set 20 here; about 7.07 shows that it was skipped
    // although Vertical is 1.
    EXPECT_NEAR(body->angularDrag, 5.0f / 3.6f / 20.0f + 7.0f, 1e-5f) << "no full-throttle branch in reverse";

    // A second request at a standstill switches reverse off again.
    hub->Vertical = 0.0f;
    hub->reverse = true;
    rideAt(0.0f);
    step();
    EXPECT_FALSE(pro_bike5::isReverseOn);
}

TEST_F(BikeTest, WheelsSitOnTheGroundTheSwingArmAndForkFollowAndAHangingWheelDropsFullTravel) {
    step();
    // Ground 0.45 below each wheel centre: the 0.55 ray hits, the wheel sits 0.35 above it.
    EXPECT_NEAR(bike->meshFrontWheel->position().y, 0.35f, 1e-4f);
    EXPECT_NEAR(bike->meshRearWheel->position().y, 0.35f, 1e-4f);
    // The same height in the collider's own frame: the object is at 0.45 - 0.18 = 0.27, so the
    // wheel sits 0.08 above it.
    EXPECT_NEAR(bike->meshRearWheel->localPosition().y, 0.08f, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, swingArm->localEulerAngles().x), 0.0f, 1e-2f) << "level at 0.08";
    // The fork follows the front wheel, whose local height is 0.35 - 0.45 = -0.1, at 0.15 below
    // it.
    EXPECT_NEAR(forkDown->localPosition().y, -0.1f - 0.15f, 1e-4f);
    // The wheel also moves along z with its height: (-0.1 + 0.25) / 5 = 0.03 backward.
    EXPECT_NEAR(bike->meshFrontWheel->localPosition().z, -(-0.1f + 0.25f) / 5.0f, 1e-4f) << "raked back";
    hub->Vertical = -1.0f;
    step();
    EXPECT_GT(front->brakeTorque, 0.0f) << "counts as on the ground";

    // Lifted: both hang the suspension travel below their centres.
    bike->transform().setPosition({0, 5, 0});
    steps(2);
    EXPECT_NEAR(bike->meshFrontWheel->position().y, 5.0f - 0.2f, 1e-3f);
    EXPECT_NEAR(bike->meshRearWheel->localPosition().y, 0.18f - 0.2f, 1e-4f);
    // The arm turns 1 degree per 0.01 of wheel height: from 0.08 down to -0.02 makes -10 degrees.
    // DeltaAngle is needed because the raw angle would read 350.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, swingArm->localEulerAngles().x), -10.0f, 1e-2f);
    EXPECT_EQ(front->brakeTorque, 0.0f) << "in the air";
}

TEST_F(BikeTest, WheelWithoutAVisibleChildIsLeftAlone) {
    // The visible wheel still exists (the fork follows it) but is no longer the collider's child.
    Transform& mesh = *bike->meshFrontWheel;
    // Takes the mesh away from the collider, so the step finds no child to place there and skips
    // the front wheel along with its ground test.
    mesh.SetParent(&bike->transform());
    const Vector3 where = mesh.position();
    hub->Vertical = -1.0f;
    steps(3);
    EXPECT_EQ(front->brakeTorque, 0.0f) << "nothing found ground: the front still counts as in the air";
    EXPECT_NEAR(mesh.position().y, where.y, 1e-5f) << "not placed";
    EXPECT_NEAR(bike->meshRearWheel->position().y, 0.35f, 1e-4f) << "the rear is still placed";
}

TEST_F(BikeInAirTest, VisibleWheelSpinsByItsRotationSpeedOverTheStep) {
    hub->Vertical = 0.01f; // the rear wheel spins up slowly in the air
    steps(20);
    Transform& mesh = *bike->meshRearWheel;
    for (int i = 0; i < 3; ++i) {
        const float rpm = rear->rpm(); // what the next step reads
        const Quaternion before = mesh.localRotation();
        step();
        // Turns per second times 360 times the 0.02 s step, which is rpm x 0.12: 100 rpm turns the
        // wheel 12 degrees.
        const float expected = std::fmod(rpm / 60.0f * 360.0f * 0.02f, 360.0f);
        const Quaternion delta = mesh.localRotation() * glm::inverse(before);
        // The turn between two rotations is 2 acos |w|. Rounding can push w slightly above 1,
        // where acos has no result, hence the min.
        const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(delta.w))));
        // Makes sure the wheel really spins; with both values near 0 the comparison below would
        // prove nothing.
        ASSERT_GT(expected, 5.0f);
        // The measured angle never exceeds 180, so a larger turn is compared by its shorter way
        // round: 200 as 160.
        EXPECT_NEAR(turned, std::min(expected, 360.0f - expected), 0.05f);
    }
}

TEST_F(BikeTest, FrontSpringSofteningAppliesOncePerFrontBrakeStep) {
    step();
    bike->FrontSuspensionRestoration(5000);
    EXPECT_FLOAT_EQ(front->suspensionSpring.spring, 5000.0f);
    // Put back by hand, so that a second call that still wrote the spring would show.
    front->suspensionSpring.spring = 20000.0f;
    bike->FrontSuspensionRestoration(5000);
    EXPECT_FLOAT_EQ(front->suspensionSpring.spring, 20000.0f) << "gate closed until the front brake acts";
    // Front braking reopens the gate for one more call; the argument becomes the spring rate and
    // the damper is left as it was.
    hub->Vertical = -1.0f;
    step();
    bike->FrontSuspensionRestoration(6000);
    EXPECT_FLOAT_EQ(front->suspensionSpring.spring, 6000.0f);
    EXPECT_FLOAT_EQ(front->suspensionSpring.damper, 2000.0f);
}
