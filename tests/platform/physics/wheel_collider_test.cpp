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
    // Signed speed along the nose: negative when rolling backwards, and free of any sideways
    // sliding.
    float forwardSpeed(const Bike& b) const { return glm::dot(b.body->velocity(), b.root->transform().forward()); }
};

} // namespace

TEST_F(WheelColliderTest, SettlesAtTargetSagCarryingTheWholeWeight) {
    ground();
    // Start 5 cm high so the wheels have to find their rest position.
    Bike b = bike(0.5f);
    seconds(3.0f);
    const float travel = b.front->suspensionDistance;
    // The expected sag comes from the travel and the target position alone. The load does not
    // enter into it, so the suspension must hold each wheel's share of the weight at exactly this
    // point.
    const float target = travel * b.front->suspensionSpring.targetPosition;
    float total = 0.0f;
    for (WheelCollider* w : {b.front, b.rear}) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(w->compression(), target, 0.002f);
        EXPECT_NEAR(w->sprungMass(), 100.0f, 0.01f) << "centre of mass midway: half each";
        total += hit.force;
    }
    // The two contact forces together must carry 200 * 9.81 = 1962 N, within one percent; a wheel
    // with too much load and one with too little would still pass here, which the sprung mass
    // check above covers.
    EXPECT_NEAR(total, 200.0f * kGravity, 0.01f * 200.0f * kGravity);
}

// The wheels sit 0.7 m before and behind the root, so the front's share is (0.35 + 0.7) / 1.4 =
// 0.75 of 200 kg. With the centre at 1.0 the same sum gives 1.21, which has to be held at 1. A
// step runs after each change before the shares are read.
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

struct DropCase {
    const char* name;
    JointSpring spring;
    // Whether the landing is expected to use the whole travel; it picks which of the two depth
    // checks applies.
    bool bottomsOut;
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class WheelDropTest : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(WheelDropTest, DroppedFromOneMetreTheWheelsNeverSinkIntoTheGround) {
    ground();
    // The root rests at 0.45: wheel radius 0.3, plus the travel of 0.3, less the sag of 0.15. The
    // drop is added on top of that.
    Bike b = bike(0.45f + 1.0f);
    for (WheelCollider* w : {b.front, b.rear}) w->suspensionSpring = GetParam().spring;
    float lowest = 1e9f, deepest = 0.0f;
    // 150 steps are 3 s. The fall takes less than half a second, so the samples cover the landing
    // and the rebound.
    for (int i = 0; i < 150; ++i) {
        steps(1);
        for (WheelCollider* w : {b.front, b.rear}) {
            Vector3 p;
            Quaternion q;
            w->GetWorldPose(p, q);
            lowest = std::min(lowest, p.y);
            deepest = std::max(deepest, w->compression());
        }
    }
    // The pose gives the wheel's centre, so a height of one radius, 0.3, means the tyre just
    // touches the ground at y = 0.
    EXPECT_GE(lowest, 0.3f - 0.01f);
    const float travel = b.front->suspensionDistance;
    if (GetParam().bottomsOut) EXPECT_NEAR(deepest, travel, 1e-3f) << "this spring must use its whole travel";
    else EXPECT_LT(deepest, travel - 0.01f);
}

// The lambda turns each case's name into part of the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Springs, WheelDropTest,
                         ::testing::Values(DropCase{"Default", {35000.0f, 4500.0f, 0.5f}, false},
                                           // Too soft for the landing: the bump stop has to hold it.
                                           DropCase{"Soft", {4000.0f, 300.0f, 0.5f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlopeCase {
    const char* name;
    float yawDegrees; // 0: nose uphill, 90: across the slope
};

void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class WheelSlopeTest : public PhysicsTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(WheelSlopeTest, ParkedOnTwentyDegreesWithBrakesTheContactsHold) {
    ground(-20.0f);
    // The right-hand rotation acts first: the bike is turned about its own upright axis, then
    // tilted with the slope. So it stands square to the surface at either heading.
    const Quaternion pose = Rotation::Euler(-20.0f, 0.0f, 0.0f) * Rotation::Euler(0.0f, GetParam().yawDegrees, 0.0f);
    Bike b = bike(0.45f, pose);
    for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = 2000.0f;
    // Lets the suspension settle before the reference points are taken, or the landing would count
    // as creep.
    seconds(2.0f);
    // The contacts are what must not creep (the body may still rock on its suspension).
    WheelHit front, rear;
    ASSERT_TRUE(b.front->GetGroundHit(front));
    ASSERT_TRUE(b.rear->GetGroundHit(rear));
    // Keeps the largest distance from the first contact points over 30 s, so a wheel that slides
    // away and comes back still fails. About 200 * 9.81 * sin(20°) = 671 N pulls down the slope
    // all that time.
    float worst = 0.0f;
    for (int i = 0; i < 30; ++i) {
        seconds(1.0f);
        WheelHit f, r;
        ASSERT_TRUE(b.front->GetGroundHit(f));
        ASSERT_TRUE(b.rear->GetGroundHit(r));
        worst = std::max({worst, glm::length(f.point - front.point), glm::length(r.point - rear.point)});
    }
    EXPECT_LT(worst, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Headings, WheelSlopeTest,
                         ::testing::Values(SlopeCase{"NoseUphill", 0.0f},
                                           // Gravity pulls sideways: only the standstill hold keeps it.
                                           SlopeCase{"AcrossTheSlope", 90.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelColliderTest, ParkedOnASlopeRollsOnceTheBrakesAreReleased) {
    ground(-20.0f);
    const Quaternion tilt = Rotation::Euler(-20.0f, 0.0f, 0.0f);
    Bike b = bike(0.45f, tilt);
    for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = 2000.0f;
    seconds(3.0f);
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
    // 500 steps are 10 s. Speed is compared with the step before, not just with the start, so even
    // a brief push from the tyres shows.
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
    // A slip that changes sign would mean the wheel swings about road speed, pushing and dragging
    // in turn. Slips of exactly zero count on neither side.
    EXPECT_TRUE(positiveSlips == 0 || negativeSlips == 0)
        << positiveSlips << " positive and " << negativeSlips << " negative forward slips";
    EXPECT_LT(previous, start) << "rolling costs some speed";
    // The spin damping alone costs about a fifth of the speed in 10 s.
    EXPECT_GT(previous, 0.7f * start) << "but a free wheel does not stop dead";
}

TEST_F(WheelColliderTest, LockedWheelsStopWithinTenPercentOfTheSlidingDistance) {
    ground();
    Bike b = bike();
    seconds(1.0f);
    b.body->setVelocity(Vector3(0.0f, 0.0f, kFiftyKmh));
    // The wheels are at rest when the speed is set, and the brakes go on before the next step, so
    // they slide from the start instead of having to be slowed first.
    for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = 5000.0f;
    const float startZ = b.root->transform().position().z;
    // Ends the loop after about 1000 steps, or 20 s, so a bike that keeps sliding fails the
    // distance check instead of hanging the test.
    int guard = 0;
    while (forwardSpeed(b) > 0.01f && guard++ < 1000) steps(1);
    const float distance = b.root->transform().position().z - startZ;
    // Stopping distance v² / (2 µ g), with the friction value for large slip because a locked
    // wheel slides at full speed. With µ = 1 it would be 13.9² / 19.62, about 9.8 m.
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
    // Rolling without slip turns the wheel at v / 0.3 rad/s: 10 m/s gives 33.3 rad/s, or 318 rpm.
    // The speed is the measured one, as some is lost while the wheels spin up.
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
    // Without gravity, and with no ground below, the root stays at 10 m, so the height of the
    // hanging wheel can be compared exactly.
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
    // 0.2 s of 200 N·m takes 44 rad/s off a 0.9 kg·m² wheel spinning at about 27 rad/s.
    b.rear->brakeTorque = 200.0f;
    steps(10);
    // The brake could take off more spin than the wheel has, 44 against 27 rad/s, so it has to
    // stop at zero and not turn the wheel backwards.
    EXPECT_FLOAT_EQ(b.rear->rpm(), 0.0f);
}

TEST(WheelColliderDeterminism, SameInputTwiceGivesBitIdenticalTrajectories) {
    // Two worlds, one after the other, fed the same throttle and steering.
    auto trajectory = [] {
        std::uint64_t h = 1469598103934665603ull;
        // Each call builds its own engine and scene and drops them on return, so nothing carries
        // over from the first run to the second.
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
            // Three phases: drive for 200 steps, coast up to step 300, then brake. The steering
            // swings throughout, about once every 126 steps, so the tyres work sideways as well.
            wheels[1]->motorTorque = step < 200 ? 150.0f : 0.0f;
            wheels[0]->steerAngle = 8.0f * std::sin(step * 0.05f);
            wheels[1]->brakeTorque = step > 300 ? 400.0f : 0.0f;
            local.runFrame(kStep);
            const Vector3 p = root.transform().position();
            const Quaternion q = root.transform().rotation();
            // Position, rotation and both wheel speeds go into the hash after every step, so two
            // runs that part for a while and meet again should still differ.
            for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, wheels[0]->rpm(), wheels[1]->rpm()}) h = mixBits(h, v);
        }
        return h;
    };
    // Both runs happen in one process, so this shows repeatability there and says nothing about
    // other builds or machines.
    EXPECT_EQ(trajectory(), trajectory());
}

TEST_F(WheelColliderTest, WheelsPushADynamicGroundBodyDown) {
    // A 50 kg floating plank with no gravity of its own: only the bike's weight moves it.
    GameObject& plank = object("Plank", Vector3(0.0f, -0.05f, 0.0f));
    plank.AddComponent<BoxCollider>().size = Vector3(2.0f, 0.1f, 4.0f);
    auto& plankBody = plank.AddComponent<Rigidbody>();
    plankBody.mass = 50.0f;
    plankBody.useGravity = false;
    Bike b = bike();
    b.body->useGravity = true;
    seconds(0.5f);
    WheelHit hit;
    ASSERT_TRUE(b.front->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, plank.GetComponent<BoxCollider>());
    // If bike and plank moved as one, 1962 N on 250 kg would give 7.8 m/s², so about 3.9 m/s and 1
    // m down in half a second; the limits leave ample room.
    EXPECT_LT(plankBody.velocity().y, -1.0f) << "the suspension's reaction pushes the plank away";
    EXPECT_LT(plank.transform().position().y, -0.3f);
}

TEST_F(WheelColliderTest, FreeWheelsOnTheFlatStayPutWithTheMassOffCentre) {
    ground();
    Bike b = bike(0.5f);
    // Forward and high: the wheels carry unequal loads and each push pitches the body.
    b.body->setCenterOfMass(Vector3(0.0f, 0.1f, 0.3f));
    seconds(2.0f);
    const Vector3 settled = b.root->transform().position();
    seconds(10.0f);
    EXPECT_LT(glm::length(b.root->transform().position() - settled), 0.001f);
    // The absolute values are added, so wheels turning in opposite directions cannot cancel out.
    EXPECT_LT(std::abs(b.front->rpm()) + std::abs(b.rear->rpm()), 0.05f) << "the wheels do not turn by themselves";
}

TEST_F(WheelColliderTest, PuttingTheBodyDownLowerDoesNotKickItUp) {
    ground();
    Bike b = bike();
    seconds(2.0f);
    // The restart puts it back 10 cm lower than it rests, wheels deep in their travel.
    b.root->transform().setPosition(b.root->transform().position() - Vector3(0.0f, 0.1f, 0.0f));
    b.body->setVelocity(Vector3(0.0f));
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        highest = std::max(highest, b.root->transform().position().y);
    }
    EXPECT_LT(highest, 0.45f + 0.02f) << "it rises back to its sag, not beyond";
    EXPECT_NEAR(b.front->compression(), 0.15f, 0.002f);
}

// A body at rest casts the same wheel rays step after step; the ground they meet taken out of
// the rays' layers, or moved, is still seen at once.
TEST_F(WheelColliderTest, AtRestTheWheelsStillSeeTheGroundChangeUnderThem) {
    BoxCollider& g = ground();
    Bike b = bike();
    seconds(3.0f);
    ASSERT_TRUE(b.front->isGrounded() && b.rear->isGrounded());
    g.gameObject().setLayer(IgnoreRaycastLayer);
    steps(1);
    EXPECT_FALSE(b.front->isGrounded() || b.rear->isGrounded());
    // A wheel that meets nothing must hang fully extended at once, not keep the compression of its
    // last contact.
    EXPECT_EQ(b.front->compression(), 0.0f);
    g.gameObject().setLayer(0);
    steps(1);
    EXPECT_TRUE(b.front->isGrounded() && b.rear->isGrounded());
    // The bike began to fall during the step without ground, so it has to find its sag again
    // before the next comparison.
    seconds(2.0f);
    const float settled = b.front->compression();
    g.transform().setPosition(g.transform().position() + Vector3(0.0f, -0.02f, 0.0f));
    steps(1);
    // In one step the body falls only about 2 mm, so nearly the whole 2 cm has to show as lost
    // compression.
    EXPECT_LT(b.front->compression(), settled - 0.01f) << "the ground 2 cm lower";
}
