// The chase camera's follow step: heading and height lag, roll, field of view, pause.
#include "bike/controlHub.h"
#include "camera/camSwitcher.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds one small level per test: a hub, a rig with two child cameras, and a target. A test poses
// the target and the back camera, runs frames of a chosen length through the engine, and reads the
// back camera's transform and field of view. Frame length matters because the follow step moves by
// a rate times the frame time.
class CamSwitcherTest : public ::testing::Test {
protected:
    CamSwitcherTest() {
        hub = &scene.CreateObject("gameScenario").AddComponent<controlHub>();
        GameObject& rig = scene.CreateObject("CameraRig");
        back = &scene.CreateObject("BackCamera", &rig.transform()).AddComponent<Camera>();
        around = &scene.CreateObject("AroundCamera", &rig.transform()).AddComponent<Camera>();
        target = &scene.CreateObject("rigid_bike(Clone)").transform();
        // Adding the component sets the time scale to 1, so a test that pauses must do it after
        // this constructor. Its references are filled in afterwards, before any frame runs.
        cam = &rig.AddComponent<camSwitcher>();
        cam->backCamera = back;
        cam->aroundCamera = around;
        cam->cameraTarget = target;
        cam->heightModifier = 2.0f;
    }

    Transform& camera() { return back->transform(); }
    void frame(float dt) { engine.runFrame(dt); }

    // Declared before scene, whose initialiser calls into the engine; members are initialised in
    // declaration order.
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("level");
    controlHub* hub;
    Camera* back;
    Camera* around;
    Transform* target;
    camSwitcher* cam;
};

} // namespace

TEST_F(CamSwitcherTest, SitsDistBehindAlongTheSmoothedHeadingAndLooksDownByTenTimesHeight) {
    target->setPosition({5, 2, 7});
    // Starts at the wanted height, 1 above the target, so height lag plays no part. The pitch is
    // then 10 * 1 = 10 degrees, and z is 7 - 3 = 4.
    camera().setPosition({5, 3, 4});
    frame(0.1f);
    EXPECT_NEAR(camera().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(camera().position().z, 4.0f, 1e-4f) << "3 m behind a target facing +z";
    EXPECT_NEAR(camera().eulerAngles().x, 10.0f, 1e-3f);
    EXPECT_TRUE(back->enabled());
    EXPECT_FALSE(around->enabled());
    EXPECT_FALSE(around->gameObject().activeSelf()) << "the second camera is never shown";
}

TEST_F(CamSwitcherTest, HeadingTurnsTheShortWayAndCatchesUpWithinOneLongFrame) {
    target->setEulerAngles({0, 350, 0});
    // From 10 to 350 the short way is -20 degrees, so one frame gives 10 - 6 = 4. Going the long
    // way, +340, would give 112.
    camera().setEulerAngles({10, 10, 0});
    frame(0.1f);
    // 3 * 0.1 of the -20 degree gap.
    EXPECT_NEAR(camera().eulerAngles().y, 4.0f, 1e-3f);

    frame(1.0f); // the frame time is capped at 1/3 s: the fraction reaches 1
    EXPECT_NEAR(camera().eulerAngles().y, 350.0f, 1e-3f);
}

TEST_F(CamSwitcherTest, HeightLagsAtHeightModifierAndStandsStillWithoutIt) {
    camera().setPosition({0, 1, -3});
    target->setPosition({0, 3, 0}); // wanted height 4
    frame(0.1f);
    // The gap is 4 - 1 = 3, and the fraction closed is heightModifier * dt = 2 * 0.1.
    EXPECT_NEAR(camera().position().y, 1.0f + 3.0f * 0.2f, 1e-4f);

    cam->heightModifier = 0.0f;
    const float held = camera().position().y;
    for (int i = 0; i < 30; ++i) frame(0.1f);
    EXPECT_FLOAT_EQ(camera().position().y, held);
}

TEST_F(CamSwitcherTest, RollIsATenthOfTheBikesRollAndKeptAtExactlyZeroOrOneEighty) {
    struct Case {
        float bikeRoll;
        float expected;
    };
    // Each row starts from the previous row's camera roll.
    const Case cases[] = {{30, 3}, {330, -3}, {180, -3}, {90, 9}, {0, 9}};
    // Row order matters: 180 expects the -3 left by 330, and 0 expects the 9 left by 90.
    for (const Case& c : cases) {
        target->setEulerAngles({0, 0, c.bikeRoll});
        frame(0.02f);
        const float roll = camera().eulerAngles().z;
        // Compared around the circle, so a roll read back as 357 matches -3.
        EXPECT_NEAR(Mathf::DeltaAngle(roll, c.expected), 0.0f, 1e-3f) << "bike roll " << c.bikeRoll;
    }
}

TEST_F(CamSwitcherTest, FieldOfViewFollowsThrottleWithinItsLimits) {
    struct Case {
        float startFov;
        float vertical;
        float expected; // after one 0.1 s frame
    };
    const Case cases[] = {
        {60, 1, 61},    // +2 for throttle, -1 above 60
        {55, 1, 58},    // +2, +1 below 60
        {60, 0, 60},    // left alone at exactly 60
        {59.5f, 0, 59.5f}, // +1 below 60 overshoots, -1 above: hovers, never snapped
        {84.5f, 1, 84}, // clamped at 85, then -1
        {40, 0, 51},    // clamped at 50, then +1
        {65, -1, 62},   // braking narrows: -2, -1
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so unlike the roll cases these do not depend on their order.
        back->fieldOfView = c.startFov;
        hub->Vertical = c.vertical;
        // The throttle step and clamp come before the drift towards 60: 84.5 goes to 86.5, is
        // clamped to 85, then drops to 84. Drifting first would end at 85.
        frame(0.1f);
        EXPECT_NEAR(back->fieldOfView, c.expected, 1e-4f) << "from " << c.startFov << " with " << c.vertical;
    }
}

TEST_F(CamSwitcherTest, PausedItHoldsViewHeadingAndHeightButStaysBehindTheTarget) {
    target->setEulerAngles({0, 90, 0});
    // One running frame turns the heading only 0.3 of the way to 90, so the pause has an
    // unfinished turn to hold.
    frame(0.1f);
    const float fov = back->fieldOfView;
    const float yaw = camera().eulerAngles().y;
    const float y = camera().position().y;

    Time::setTimeScale(0.0f);
    // Throttle, position and heading all change during the pause, so each held value has something
    // that would otherwise move it.
    hub->Vertical = 1.0f;
    target->setPosition({20, 5, 20});
    target->setEulerAngles({0, 200, 0});
    frame(0.1f);
    EXPECT_FLOAT_EQ(back->fieldOfView, fov);
    EXPECT_NEAR(camera().eulerAngles().y, yaw, 1e-3f);
    EXPECT_FLOAT_EQ(camera().position().y, y);
    // Uses the held yaw, not the target's new 200 degrees: position follows the target at once
    // while the direction stays frozen.
    const Vector3 behind = Rotation::Euler(0, yaw, 0) * kForward * -3.0f;
    EXPECT_NEAR(camera().position().x, 20.0f + behind.x, 1e-3f);
    EXPECT_NEAR(camera().position().z, 20.0f + behind.z, 1e-3f);
}

TEST_F(CamSwitcherTest, CreatingOneRestoresNormalSpeed) {
    Time::setTimeScale(0.0f);
    // No frame runs before the check, so the reset has to happen while the component is being
    // added.
    scene.CreateObject("OtherRig").AddComponent<camSwitcher>();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Does not use the fixture, which always creates the hub.
TEST(CamSwitcherWithoutHub, CameraStaysWhereItWas) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("level");
    GameObject& rig = scene.CreateObject("CameraRig");
    Camera& back = scene.CreateObject("BackCamera", &rig.transform()).AddComponent<Camera>();
    Camera& around = scene.CreateObject("AroundCamera", &rig.transform()).AddComponent<Camera>();
    Transform& target = scene.CreateObject("bike").transform();
    camSwitcher& cam = rig.AddComponent<camSwitcher>();
    cam.backCamera = &back;
    cam.aroundCamera = &around;
    cam.cameraTarget = &target;
    back.transform().setPosition({1, 2, 3});
    // Far from the camera, so any follow step would visibly move it.
    target.setPosition({50, 0, 50});

    LogCapture log;
    for (int i = 0; i < 3; ++i) engine.runFrame(0.1f);
    EXPECT_EQ(back.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(back.fieldOfView, 60.0f);
    EXPECT_FALSE(around.gameObject().activeSelf()) << "the camera choice still runs";
    EXPECT_GT(log.count(LogLevel::Error), 0);
}
