// Tilt steering in a real level: the roll of the device (read from the accelerometer, relative
// to the rest position of the first readings) steers past the dead zone and not inside it,
// whichever way the landscape screen is held and however far it is tilted back; a finger on
// the steer control takes over while it is held; with the setting off the tilt writes nothing.
#include "input/TiltSteering.h"
#include "platform/services/settings.h"
#include "tests/input/level_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace level_run;

namespace {

constexpr float g = 9.81f;
constexpr float pi = 3.14159265f;

// The accelerometer of a device held in landscape (right side up), screen turned `roll`
// degrees clockwise like a steering wheel and tilted back `back` degrees: gravity in the
// device's portrait axes.
std::string reading(double time, float roll, float back = 0.0f, bool flipped = false) {
    const float r = roll * pi / 180.0f, b = back * pi / 180.0f;
    // In the screen's axes (x right, y up, z toward the player) gravity points "up" to
    // (-sin r, cos r) in the screen plane, shortened by the tilt back.
    const float sx = -std::sin(r) * std::cos(b), sy = std::cos(r) * std::cos(b), sz = std::sin(b);
    // Landscape: screen right is the device's -y, screen up its +x; flipped, the opposite.
    const float dx = flipped ? -sy : sy, dy = flipped ? sx : -sx;
    std::ostringstream line;
    line << time << " sensor accelerometer " << dx * g << ' ' << dy * g << ' ' << sz * g << '\n';
    return line.str();
}

class Tilt : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::useMemory();
        Settings::SetString("Bike", "SportBike");
        Settings::SetFlag("TiltSteering", true);
    }
    void TearDown() override { Settings::useMemory(); }
};

TEST_F(Tilt, TheRollSteersPastTheDeadZoneAndExactlyZeroInsideIt) {
    struct Case {
        float roll, back;
        bool flipped;
        float horizontal;
    };
    // Dead zone 3 degrees, full steering 30 degrees past it (the level's values).
    const Case cases[] = {
        {0.0f, 0.0f, false, 0.0f},
        {2.5f, 0.0f, false, 0.0f},                  // inside the dead zone: exactly straight ahead
        {-2.5f, 40.0f, false, 0.0f},
        {10.0f, 0.0f, false, 7.0f / 30.0f},          // turned right
        {10.0f, 40.0f, false, 7.0f / 30.0f},         // held tilted back, as players hold it: the same
        {-20.0f, 0.0f, false, -17.0f / 30.0f},       // turned left
        {-20.0f, 25.0f, true, -17.0f / 30.0f},       // the screen held the other way up: the same
        {50.0f, 0.0f, false, 1.0f},                  // past full lock
    };
    for (const Case& c : cases) {
        // The rest position comes from the first half second, held level.
        const std::string script = reading(0.0, 0.0f, c.back, c.flipped) +
                                   (c.flipped ? "0 sensor orientation landscape-flipped\n" : "") +
                                   reading(1.0, c.roll, c.back, c.flipped);
        LevelRun run("kestra_JS", script);
        run.runUntil(1.5);
        EXPECT_NEAR(run.hub().Horizontal, c.horizontal, 1e-4f)
            << "roll " << c.roll << " back " << c.back << (c.flipped ? " flipped" : "");
        if (c.horizontal == 0.0f) {
            EXPECT_EQ(run.hub().Horizontal, 0.0f) << "only an exact 0 is straight ahead";
        }
    }
}

TEST_F(Tilt, ARideWithTheDeviceTurnedRightTurnsTheBikeRight) {
    LevelRun run("kestra_JS", reading(0.0, 0.0f) + "0.5 key down UpArrow\n" + reading(3.0, 12.0f));
    run.runUntil(3.0);
    const float heading = run.bike().transform().eulerAngles().y;
    ASSERT_GT(pro_bike5::bikeSpeed, 20.0f);
    run.runUntil(4.3); // before it leaves the road on the right
    float turned = run.bike().transform().eulerAngles().y - heading;
    if (turned < -180.0f) turned += 360.0f;
    EXPECT_GT(turned, 10.0f) << "heading " << heading;
    EXPECT_FALSE(run.bike().crashed);
}

TEST_F(Tilt, TheRestPositionIsWhereTheRideStartedOrWhereCalibrateWasCalled) {
    // Held 15 degrees right from the start: that is straight ahead; 25 degrees is 10 past it.
    LevelRun run("kestra_JS", reading(0.0, 15.0f) + reading(1.0, 25.0f) + "2.0 call RiderAids TiltSteering.Calibrate\n");
    run.runUntil(0.9);
    EXPECT_EQ(run.hub().Horizontal, 0.0f);
    run.runUntil(1.5);
    EXPECT_NEAR(run.hub().Horizontal, 7.0f / 30.0f, 1e-4f);
    run.runUntil(2.8);
    EXPECT_EQ(run.hub().Horizontal, 0.0f) << "calibrated again at 25 degrees";
}

TEST_F(Tilt, TheGyroSmoothsShakeAndFollowsTheTurn) {
    // A shaking reading (alternating 6 and 14 degrees) with the gyro saying "not turning": the
    // steering stays near the 10-degree middle instead of jumping with each reading.
    std::string script = reading(0.0, 0.0f) + "0 sensor gyro 0 0 0\n";
    for (int i = 0; i < 60; ++i) script += reading(1.0 + i / 60.0, i % 2 ? 14.0f : 6.0f);
    LevelRun run("kestra_JS", script);
    float low = 1.0f, high = -1.0f;
    run.runUntil(1.5);
    for (int i = 0; i < 20; ++i) {
        run.frame();
        low = std::min(low, run.hub().Horizontal);
        high = std::max(high, run.hub().Horizontal);
    }
    EXPECT_GT(low, 0.1f);
    EXPECT_LT(high, 0.37f);
    EXPECT_LT(high - low, 0.1f) << "unsmoothed, the readings swing 3/30 to 11/30";
}

TEST_F(Tilt, AFingerOnTheSteerStickTakesOverWhileHeld) {
    // The touch circuit at 1280 x 720: the right stick spans x 660..840, y 18..198.
    LevelRun run("kestra_JS_mobile", reading(0.0, 0.0f) + reading(1.0, 20.0f) +
                                         "1.5 pointer down 0 750 108\n"
                                         "1.55 pointer move 0 705 108\n" // half left
                                         "2.5 pointer up 0 705 108\n");
    run.runUntil(1.4);
    EXPECT_NEAR(run.hub().Horizontal, 17.0f / 30.0f, 1e-4f);
    run.runUntil(2.0);
    EXPECT_NEAR(run.hub().Horizontal, -0.5f, 1e-4f) << "the stick, not the tilt";
    run.runUntil(2.8);
    EXPECT_NEAR(run.hub().Horizontal, 17.0f / 30.0f, 1e-4f) << "released: the tilt again";
}

TEST_F(Tilt, OffItWritesNothingAndTheKeysSteer) {
    Settings::SetFlag("TiltSteering", false);
    LevelRun run("kestra_JS", reading(0.0, 0.0f) + reading(1.0, 20.0f) + "1.2 key down RightArrow\n");
    run.runUntil(1.15);
    EXPECT_EQ(run.hub().Horizontal, 0.0f);
    run.runUntil(2.0);
    EXPECT_EQ(run.hub().Horizontal, 1.0f) << "the key's axis, untouched by the tilt";
    // On, a held steer key takes over from the tilt too.
    Settings::SetFlag("TiltSteering", true);
    run.runUntil(3.0);
    EXPECT_EQ(run.hub().Horizontal, 1.0f);
}

} // namespace
