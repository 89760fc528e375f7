// Rigidbody: centre of mass and inertia, damping per second, spin limit, forces,
// script moves of the transform, kinematic travel, interpolation and copies, contact knocks.
#include "physics_fixture.h"

#include "platform/physics/sphere_collider.h"

using namespace platform;
using namespace physics_test;

namespace {

// Sets up one or a few bodies, acts on them through properties, forces or transform writes, runs
// fixed steps and compares the outcome with hand-worked mechanics. Many tests start from a body
// without gravity or spin damping, so its motion comes from what the test applies. Values that
// must be right at once are read straight after a write, the others after stepping. Two small
// behaviours act from inside the steps: one records the pose a step starts from, the other creates
// and destroys bodies there.
class RigidbodyTest : public PhysicsTest {
protected:
    // A floating 2 × 1 × 4 m box of 10 kg, no gravity, centred on `position`.
    Rigidbody& floatingBox(Vector3 position = Vector3(0.0f, 5.0f, 0.0f)) {
        GameObject& o = object("Box", position);
        o.AddComponent<BoxCollider>().size = Vector3(2.0f, 1.0f, 4.0f);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = 10.0f;
        rb.useGravity = false;
        rb.angularDrag = 0.0f;
        return rb;
    }
};

} // namespace

// No step runs in this test, so the centre and inertia read here must already take in a collider
// added after the body.
TEST_F(RigidbodyTest, InertiaAndCentreOfMassComeFromTheColliders) {
    Rigidbody& rb = floatingBox();
    // A child box 2 m to the right, as heavy per volume: the centre moves half way to it.
    GameObject& side = object("Side", Vector3(2.0f, 0.0f, 0.0f), &rb.transform());
    side.AddComponent<BoxCollider>().size = Vector3(2.0f, 1.0f, 4.0f);
    EXPECT_NEAR(rb.centerOfMass().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb.centerOfMass().y, 0.0f, 1e-5f);
    // Two 5 kg boxes side by side: about y, m/12·(w² + d²) each plus m·1² each for the offset.
    const Vector3 i = rb.inertiaTensor();
    // Each box gives 5/12 · 20 + 5 = 13.33, so 26.67 together. About x the offset adds nothing,
    // because the boxes are shifted along that very axis: 2 · 5/12 · 17 = 14.17.
    EXPECT_NEAR(i.y, 2.0f * (5.0f / 12.0f * (4.0f + 16.0f) + 5.0f), 1e-3f);
    EXPECT_NEAR(i.x, 2.0f * (5.0f / 12.0f * (1.0f + 16.0f)), 1e-3f);
}

TEST_F(RigidbodyTest, MovingTheCentreOfMassKeepsTheObjectAndAWrittenInertia) {
    Rigidbody& rb = floatingBox();
    steps(1);
    const Vector3 before = rb.transform().position();
    const Quaternion turned = rb.transform().rotation();
    // Written before the centre is moved, so that both later moves of the centre have a chance to
    // overwrite it; the last check on the tensor proves they do not.
    rb.setInertiaTensor(Vector3(3.0f, 4.0f, 5.0f));
    rb.setCenterOfMass(Vector3(0.5f, -0.25f, 1.0f));
    EXPECT_EQ(rb.centerOfMass(), Vector3(0.5f, -0.25f, 1.0f));
    EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - (before + Vector3(0.5f, -0.25f, 1.0f))), 0.0f, 1e-5f);
    steps(10);
    EXPECT_NEAR(glm::length(rb.transform().position() - before), 0.0f, 1e-5f);
    EXPECT_EQ(rb.transform().rotation(), turned);
    // The same move once more, now on a body that has already been stepping: the object must stay
    // where it is while its centre jumps 1.5 m in x.
    rb.setCenterOfMass(Vector3(-1.0f, 0.0f, 0.0f));
    steps(1);
    EXPECT_EQ(rb.inertiaTensor(), Vector3(3.0f, 4.0f, 5.0f));
    EXPECT_NEAR(glm::length(rb.transform().position() - before), 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, SpinningBodyTurnsAboutItsNewCentreOfMass) {
    Rigidbody& rb = floatingBox();
    rb.setCenterOfMass(Vector3(1.0f, 0.0f, 0.0f));
    rb.setAngularVelocity(Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 pivot = rb.worldCenterOfMass();
    seconds(1.0f);
    EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - pivot), 0.0f, 1e-4f);
    // The object's origin circles the pivot at 1 m. After 1 rad it is 2 · sin(0.5) = 0.96 m from
    // its start, so 0.5 m is a loose bound that still rules out spinning about the origin.
    EXPECT_GT(glm::length(rb.transform().position() - Vector3(0.0f, 5.0f, 0.0f)), 0.5f);
}

// Both rates are per second: a 5 ms sub-step takes rate · 0.005 of the speed, so from 200 upwards
// a single sub-step takes all of it.
struct DampingCase {
    float drag;
    float angularDrag;
};

class DampingTest : public RigidbodyTest, public ::testing::WithParamInterface<DampingCase> {};

TEST_P(DampingTest, DampingIsPerSecondOverFourSubStepsAStep) {
    const DampingCase c = GetParam();
    Rigidbody& rb = floatingBox();
    rb.drag = c.drag;
    rb.angularDrag = c.angularDrag;
    // Far above the 2 rad/s used here, so damping alone decides the final spin.
    rb.maxAngularVelocity = 100.0f;
    rb.freezeRotation = false;
    rb.setVelocity(Vector3(10.0f, 0.0f, 0.0f));
    rb.setAngularVelocity(Vector3(0.0f, 2.0f, 0.0f));
    seconds(1.0f);
    // 1 s is 200 sub-steps of 5 ms.
    const float linear = std::pow(std::max(0.0f, 1.0f - c.drag * 0.005f), 200.0f);
    const float angular = std::pow(std::max(0.0f, 1.0f - c.angularDrag * 0.005f), 200.0f);
    // With a drag of 2 a sub-step keeps 0.99 of the speed, and 0.99^200 = 0.134 leaves 1.34 of the
    // 10 m/s. With 250 the factor would be 1 - 1.25 = -0.25; clamping it to 0 is what keeps the
    // body from flipping direction every sub-step.
    EXPECT_NEAR(rb.velocity().x, 10.0f * linear, 1e-3f);
    EXPECT_NEAR(rb.angularVelocity().y, 2.0f * angular, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rates, DampingTest,
                         ::testing::Values(DampingCase{0.0f, 0.0f},    // nothing lost
                                           DampingCase{2.0f, 0.05f},   // the defaults' kind of values
                                           DampingCase{0.5f, 20.0f},   // the bike's strong spin damping
                                           DampingCase{250.0f, 300.0f} // beyond 1/h: stops, never reverses
                                           ));

TEST_F(RigidbodyTest, SpinIsClampedToMaxAngularVelocity) {
    Rigidbody& rb = floatingBox();
    // About a principal axis, so the spin has no reason to change but the limit.
    rb.setAngularVelocity(Vector3(0.0f, 50.0f, 0.0f));
    steps(1);
    // The limit has not been written yet, so 7 rad/s is the default this check relies on.
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 7.0f, 1e-4f);
    rb.maxAngularVelocity = 2.0f;
    steps(1);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModes) {
    // One second of each mode on a 10 kg body.
    struct Case {
        ForceMode mode;
        float push;
        bool everyStep;
        float expectedSpeed;
    };
    const Case cases[] = {
        {ForceMode::Force, 20.0f, true, 2.0f},          // 20 N for 1 s: 2 m/s
        {ForceMode::Acceleration, 3.0f, true, 3.0f},    // 3 m/s² for 1 s
        {ForceMode::Impulse, 20.0f, false, 2.0f},       // 20 N·s once
        {ForceMode::VelocityChange, 4.0f, false, 4.0f}, // 4 m/s once
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Bodies of earlier cases stay in the scene, so the 2 m wide boxes are set 10 m apart to
        // keep them from touching.
        Rigidbody& rb = floatingBox(Vector3(x, 5.0f, 0.0f));
        x += 10.0f;
        for (int i = 0; i < 50; ++i) {
            // A continuous mode acts during the next step only and has to be renewed for all 50.
            // The other two change the velocity once; repeating the 20 N·s impulse every step
            // would end at 100 m/s instead of 2.
            if (c.everyStep || i == 0) rb.AddForce(Vector3(0.0f, 0.0f, c.push), c.mode);
            steps(1);
        }
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-3f) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, ForceAtAPointOffTheCentrePushesAndTurns) {
    Rigidbody& rb = floatingBox();
    steps(1);
    // An impulse changes the velocities within the call, so they are read below without a step in
    // between.
    rb.AddForceAtPosition(Vector3(0.0f, 0.0f, 10.0f), rb.worldCenterOfMass() + Vector3(1.0f, 0.0f, 0.0f),
                          ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-5f);
    // r × F = (1,0,0) × (0,0,10) = (0,-10,0); about y the box has 10/12·(4 + 16) kg·m².
    EXPECT_NEAR(rb.angularVelocity().y, -10.0f / (10.0f / 12.0f * 20.0f), 1e-4f);
    const Vector3 p = rb.worldCenterOfMass() + Vector3(1.0f, 0.0f, 0.0f);
    // The spin is -0.6 rad/s about y, and (0, -0.6, 0) × (1, 0, 0) = (0, 0, 0.6) adds to the 1 m/s
    // of the centre.
    EXPECT_NEAR(rb.GetPointVelocity(p).z, 1.0f + 0.6f, 1e-4f) << "v + ω × r at the pushed point";
}

TEST_F(RigidbodyTest, ScriptWriteToTheTransformMovesTheBody) {
    ground();
    GameObject& o = object("Ball", Vector3(0.0f, 3.0f, 0.0f));
    o.AddComponent<SphereCollider>();
    auto& rb = o.AddComponent<Rigidbody>();
    seconds(2.0f);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f) << "came to rest on the ground";
    // The restart: put it elsewhere, turned, at rest.
    o.transform().setPositionAndRotation(Vector3(5.0f, 4.0f, -3.0f), Rotation::Euler(0.0f, 90.0f, 0.0f));
    // Moving the transform leaves the velocity alone, so a restart has to clear it separately.
    rb.setVelocity(Vector3(0.0f));
    steps(1);
    EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().z, -3.0f, 1e-4f);
    // One step of gravity takes only a few millimetres off the 4 m, while a body that ignored the
    // write would be back near 0.5.
    EXPECT_GT(o.transform().position().y, 3.9f) << "falls from where it was put, no snap back";
}

TEST_F(RigidbodyTest, KinematicBodyTravelsToItsTargetAndCarriesNoGravity) {
    GameObject& o = object("Lift", Vector3(0.0f, 1.0f, 0.0f));
    o.AddComponent<BoxCollider>();
    auto& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    steps(1);
    rb.MovePosition(Vector3(0.0f, 1.0f, 0.5f));
    steps(1);
    EXPECT_NEAR(o.transform().position().z, 0.5f, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, 25.0f, 1e-2f) << "0.5 m in the step's 20 ms";
    // The target is used up by the step that reached it. If the 25 m/s stayed on, these five steps
    // would carry the body another 2.5 m.
    steps(5);
    EXPECT_NEAR(o.transform().position().y, 1.0f, 1e-6f);
    EXPECT_NEAR(o.transform().position().z, 0.5f, 1e-6f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesADynamicOne) {
    ground();
    GameObject& pusher = object("Pusher", Vector3(0.0f, 0.5f, -2.0f));
    pusher.AddComponent<BoxCollider>();
    auto& kin = pusher.AddComponent<Rigidbody>();
    kin.isKinematic = true;
    GameObject& ball = object("Ball", Vector3(0.0f, 0.5f, 0.0f));
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    for (int i = 0; i < 100; ++i) {
        // Targets are worked out from the step count, not from the current pose, so errors do not
        // add up. The pusher moves at 2 m/s from z = -2 to z = 2 and has to take the ball along
        // rather than pass through it.
        kin.MovePosition(Vector3(0.0f, 0.5f, -2.0f + 0.04f * float(i + 1)));
        steps(1);
    }
    EXPECT_GT(ball.transform().position().z, 1.5f);
}

namespace {
// Writes down where its object stands whenever a fixed step begins.
class StepProbe : public Behaviour {
    VELOCORE_COMPONENT(StepProbe)
public:
    std::vector<float> z;
    // Runs before the step moves the bodies, so entry i is the pose after i finished steps and the
    // number of entries is the number of steps run.
    void FixedUpdate() override { z.push_back(transform().position().z); }
};
VELOCORE_REGISTER(StepProbe)
void StepProbe::reflect(TypeBuilder<StepProbe>&) {}
} // namespace

TEST_F(RigidbodyTest, InterpolatedBodyShowsTheBlendBetweenStepsAndThePhysicsPoseInsideThem) {
    Rigidbody& rb = floatingBox();
    rb.interpolation = RigidbodyInterpolation::Interpolate;
    auto& probe = rb.gameObject().AddComponent<StepProbe>();
    rb.setVelocity(Vector3(0.0f, 0.0f, 6.0f));
    const float travel = 6.0f * kStep; // per step
    engine.runFrame(kStep);
    engine.runFrame(kStep);
    // Right after a step the frame shows the pose of the step before.
    EXPECT_NEAR(rb.transform().position().z, travel, 1e-4f);
    // Half a step later: half way to the newest pose.
    engine.runFrame(kStep * 0.5f);
    // Two steps are done, so the poses to blend are 0.12 and 0.24, and half way between them is
    // 0.18.
    EXPECT_NEAR(rb.transform().position().z, 1.5f * travel, 1e-4f);

    // The steps themselves see (and go on from) the physics pose, never the blend.
    engine.runFrame(kStep * 0.5f);
    engine.runFrame(kStep);
    // The two half frames together made up the third step and the whole frame after them the
    // fourth.
    ASSERT_EQ(probe.z.size(), 4u);
    // Entry 2 is the telling one: the frame before that step displayed 0.18, but the step must
    // start from 0.24.
    for (size_t i = 0; i < probe.z.size(); ++i) EXPECT_NEAR(probe.z[i], i * travel, 1e-4f) << "step " << i;

    // Without interpolation the transform shows the last step's pose.
    rb.interpolation = RigidbodyInterpolation::None;
    // Two halves again complete one step, the fifth, and its pose of 0.6 is shown without the lag
    // of one step.
    engine.runFrame(kStep * 0.5f);
    engine.runFrame(kStep * 0.5f);
    EXPECT_NEAR(rb.transform().position().z, 5.0f * travel, 1e-4f);
}

TEST_F(RigidbodyTest, AScriptMoveBetweenStepsOfAnInterpolatedBodyIsKept) {
    Rigidbody& rb = floatingBox();
    rb.interpolation = RigidbodyInterpolation::Interpolate;
    rb.setVelocity(Vector3(0.0f, 0.0f, 6.0f));
    engine.runFrame(kStep);
    engine.runFrame(kStep * 0.5f);
    rb.transform().setPosition(Vector3(10.0f, 5.0f, 0.0f)); // the restart, from Update
    // This half frame completes a step. The transform held a blended pose before the write, so the
    // step has to tell a script's write from the blend and start from x = 10; blending on from the
    // old pose would show an x somewhere between 0 and 10.
    engine.runFrame(kStep * 0.5f);
    EXPECT_NEAR(rb.transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 6.0f, 1e-3f) << "the body keeps its velocity where it was put";
}

TEST_F(RigidbodyTest, FreezeRotationKeepsTheBodyUpright) {
    ground();
    GameObject& o = object("Crate", Vector3(0.0f, 2.0f, 0.0f));
    o.transform().setRotation(Rotation::Euler(0.0f, 0.0f, 30.0f));
    o.AddComponent<BoxCollider>();
    auto& rb = o.AddComponent<Rigidbody>();
    rb.freezeRotation = true;
    seconds(2.0f);
    // Multiplying by the inverse of the starting rotation leaves just the turn made since, which
    // must be none.
    EXPECT_NEAR(glm::angle(o.transform().rotation() * glm::inverse(Rotation::Euler(0.0f, 0.0f, 30.0f))), 0.0f, 1e-4f)
        << "landed on an edge and stayed tilted";
}

TEST_F(RigidbodyTest, CopiesOfATemplateAreBodiesOfTheirOwn) {
    GameObject& tpl = scene->createTemplate("ball", "Ball");
    tpl.AddComponent<SphereCollider>();
    auto& rbT = tpl.AddComponent<Rigidbody>();
    rbT.mass = 3.0f;
    rbT.useGravity = false;
    GameObject& a = scene->Instantiate(tpl, Vector3(0.0f, 1.0f, 0.0f), identityRotation());
    GameObject& b = scene->Instantiate(tpl, Vector3(5.0f, 1.0f, 0.0f), identityRotation());
    // Only one copy is set moving; if the two shared a body, the other would leave x = 5 as well.
    a.GetComponent<Rigidbody>()->setVelocity(Vector3(1.0f, 0.0f, 0.0f));
    seconds(1.0f);
    EXPECT_NEAR(a.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.transform().position().x, 5.0f, 1e-6f);
    EXPECT_EQ(b.GetComponent<Rigidbody>()->mass, 3.0f);
    EXPECT_EQ(tpl.transform().position(), Vector3(0.0f)) << "the template itself is not simulated";
}

namespace {
// Every 10th step, drops a new ball and destroys the one before, from inside FixedUpdate.
class Spawner : public Behaviour {
    VELOCORE_COMPONENT(Spawner)
public:
    Ref<GameObject> current;
    // The first counts fixed steps, the second counts balls and also places them: ball n drops at
    // x = 3n, clear of the one before.
    int step = 0, spawned = 0;
    void FixedUpdate() override {
        if (step++ % 10 != 0) return;
        Scene& s = *gameObject().scene();
        // The reference is empty on the first spawn, so there is nothing to destroy then.
        if (GameObject* old = current.get()) s.Destroy(*old);
        GameObject& ball = s.CreateObject("Ball");
        ball.transform().setPosition(Vector3(float(spawned) * 3.0f, 2.0f, 0.0f));
        ball.AddComponent<SphereCollider>();
        ball.AddComponent<Rigidbody>();
        current = &ball;
        ++spawned;
    }
};
VELOCORE_REGISTER(Spawner)
void Spawner::reflect(TypeBuilder<Spawner>&) {}
} // namespace

TEST_F(RigidbodyTest, BodiesMadeAndDestroyedDuringTheStepsJoinAndLeave) {
    ground();
    Spawner& spawner = object("Spawner").AddComponent<Spawner>();
    steps(45);
    // Spawns fall on step counts 0, 10, 20, 30 and 40, which makes five in 45 steps. The check is
    // fatal because the next line dereferences the newest ball.
    ASSERT_EQ(spawner.spawned, 5);
    GameObject& last = *spawner.current;
    EXPECT_LT(last.transform().position().y, 2.0f) << "the newest ball falls";
    RaycastHit hit;
    // Balls 0 to 3 dropped at x = 0, 3, 6 and 9. A collision shape left behind by a destroyed one
    // would stop the ray above the ground.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Physics::Raycast(Vector3(float(i) * 3.0f, 5.0f, 0.0f), Vector3(0, -1, 0), 10.0f, hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Ground") << "ball " << i << " is gone from the world";
    }
    ASSERT_TRUE(Physics::Raycast(Vector3(12.0f, 5.0f, 0.0f), Vector3(0, -1, 0), 10.0f, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &last);
}

TEST_F(RigidbodyTest, SlidingBoxStopsAsTheMeanFrictionOfBothSurfacesSays) {
    ground(); // friction 0.6
    GameObject& o = object("Crate", Vector3(0.0f, 0.5f, 0.0f));
    auto& box = o.AddComponent<BoxCollider>();
    box.material.dynamicFriction = 0.2f; // with the ground's 0.6: 0.4
    auto& rb = o.AddComponent<Rigidbody>();
    // Without this the friction at the base could tip the box, and the distance would no longer be
    // that of pure sliding.
    rb.freezeRotation = true;
    steps(10);
    rb.setVelocity(Vector3(0.0f, 0.0f, 5.0f));
    const float start = o.transform().position().z;
    seconds(3.0f);
    // Stopping distance is v² / (2·μ·g) = 3.19 m, reached after about 1.3 of the 3 seconds. The
    // 10% margin still separates the mean from other rules: 0.2 alone gives 6.37 m, 0.6 alone 2.12
    // m, and the geometric mean 0.35 gives 3.68 m.
    const float expected = 25.0f / (2.0f * 0.4f * 9.81f);
    EXPECT_NEAR(o.transform().position().z - start, expected, 0.1f * expected);
}

TEST_F(RigidbodyTest, ContactImpulseIsEachBodysHardestSubStepOfContactsAndZeroInTheAir) {
    ground();
    // A 10 kg crate with a 2 kg one stacked on it, and a 5 kg ball dropped from 3 m beside them.
    auto body = [&](const char* name, Vector3 at, float mass, bool ball) -> Rigidbody& {
        GameObject& o = object(name, at);
        if (ball) o.AddComponent<SphereCollider>().radius = 0.25f;
        else o.AddComponent<BoxCollider>();
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = mass;
        return rb;
    };
    Rigidbody& bottom = body("Bottom", Vector3(0.0f, 0.5f, 0.0f), 10.0f, false);
    Rigidbody& top = body("Top", Vector3(0.0f, 1.5f, 0.0f), 2.0f, false);
    Rigidbody& ball = body("Ball", Vector3(4.0f, 3.25f, 0.0f), 5.0f, true);
    steps(1);
    EXPECT_EQ(ball.contactImpulse(), 0.0f) << "in the air";
    seconds(0.5f);
    // Resting, each contact carries the weight above it for one 5 ms sub-step; the bottom
    // crate's knock is both its contacts, the ground's and the top crate's.
    const float h = kStep / 4.0f, g = Physics::gravityMagnitude;
    EXPECT_NEAR(top.contactImpulse(), 2.0f * g * h, 0.15f * 2.0f * g * h);
    EXPECT_NEAR(bottom.contactImpulse(), 14.0f * g * h, 0.15f * 14.0f * g * h); // 12 kg on the ground, 2 kg on top
    // The ball lands at about 7.7 m/s: that step's knock is most of its momentum, and its
    // point is where it touched the ground.
    float landing = 0.0f;
    Vector3 at(0.0f);
    for (int i = 0; i < 40; ++i) {
        steps(1);
        if (ball.contactImpulse() > landing) {
            landing = ball.contactImpulse();
            at = ball.contactPoint();
        }
    }
    EXPECT_GT(landing, 0.5f * 5.0f * std::sqrt(2.0f * g * 3.0f));
    EXPECT_NEAR(at.x, 4.0f, 0.05f);
    EXPECT_NEAR(at.y, 0.0f, 0.05f);
    // Asleep, the crates still lie on what they lay on: the same knocks, step after step.
    seconds(3.0f);
    ASSERT_TRUE(bottom.IsSleeping());
    ASSERT_TRUE(top.IsSleeping());
    const float asleep = bottom.contactImpulse();
    EXPECT_NEAR(asleep, 14.0f * g * h, 0.15f * 14.0f * g * h);
    steps(3);
    EXPECT_EQ(bottom.contactImpulse(), asleep);
    EXPECT_NEAR(top.contactImpulse(), 2.0f * g * h, 0.15f * 2.0f * g * h);
}
