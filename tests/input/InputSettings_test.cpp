// The stored bindings reach the level's keyboard handler: with no settings the README's keys
// drive the hub, a rebound key drives its action and the old key does nothing, a binding the
// store cannot read falls back to the default, and the stored dead zone shapes the controller.
#include "input/InputSettings.h"
#include "platform/services/settings.h"
#include "tests/input/level_run.h"

#include <gtest/gtest.h>

using namespace level_run;

namespace {

class StoredBindings : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::useMemory();
        Settings::SetString("Bike", "SportBike");
    }
    void TearDown() override { Settings::useMemory(); }
};

TEST_F(StoredBindings, TheReadmeKeysDriveTheHubWithoutASettingsFile) {
    LevelRun run("kestra_JS", "0.5 key down X\n0.5 key down Q\n0.5 key down Z\n1.0 key up X\n1.0 key down B\n");
    run.runUntil(0.8);
    EXPECT_TRUE(run.hub().rearBrakeOn);
    EXPECT_LT(run.hub().HorizontalMassShift, 0.0f);
    EXPECT_TRUE(run.hub().ESPMode);
    run.runUntil(1.2);
    EXPECT_FALSE(run.hub().rearBrakeOn) << "B is no key of the game by default";
}

TEST_F(StoredBindings, AReboundKeyDrivesItsActionAndTheOldOneGoesIdle) {
    Settings::SetString("Binding.RearBrake", "key:B");
    Settings::SetString("Binding.Throttle", "key:I,axis:+RightTrigger");
    Settings::SetString("Binding.Stability", "nonsense"); // unreadable: the default (Z)
    LevelRun run("kestra_JS", "0.5 key down X\n0.5 key down UpArrow\n0.5 key down Z\n"
                              "1.0 key up X\n1.0 key up UpArrow\n1.0 key down B\n1.0 key down I\n");
    run.runUntil(0.9);
    EXPECT_FALSE(run.hub().rearBrakeOn) << "X moved off the rear brake";
    EXPECT_EQ(run.hub().Vertical, 0.0f) << "the arrow no longer throttles";
    EXPECT_TRUE(run.hub().ESPMode) << "an unreadable binding keeps the default";
    run.runUntil(1.6);
    EXPECT_TRUE(run.hub().rearBrakeOn) << "B holds the rear brake";
    EXPECT_GT(run.hub().Vertical, 0.5f) << "I throttles";
}

TEST_F(StoredBindings, TheStoredControllerTuningReachesTheBindings) {
    Settings::SetFloat("ControllerDeadZone", 0.5f);
    Settings::SetFloat("ControllerSensitivity", 2.0f);
    LevelRun run("kestra_JS", "");
    const InputBindings& b = run.engine.module<InputModule>()->input().bindings();
    EXPECT_FLOAT_EQ(b.deadZone(), 0.5f);
    EXPECT_FLOAT_EQ(b.sensitivity(), 2.0f);
    EXPECT_FLOAT_EQ(b.travel(0.75f), 1.0f);
    EXPECT_EQ(b.travel(0.45f), 0.0f);
}

} // namespace
