// Settings' number and flag readers: what the stored text reads as, and that a written
// value reads back unchanged.
#include "platform/services/settings.h"
#include "platform/services/setting_keys.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class SettingsValues : public ::testing::Test {
protected:
    void SetUp() override { Settings::useMemory(); }
    void TearDown() override { Settings::useMemory(); }
};

TEST_F(SettingsValues, FloatsReadClampedWithTheFallbackForAnythingUnreadable) {
    struct Case {
        const char* stored; // nullptr: never set
        float expected;
    };
    const Case cases[] = {
        {nullptr, 0.7f}, // unset: the fallback
        {"0.25", 0.25f},
        {"1.5", 1.0f},   // clamped to the top
        {"-2", 0.0f},    // and to the bottom
        {"", 0.7f},
        {"loud", 0.7f},
        {"0.5x", 0.7f},  // trailing text is not a number
        {"nan", 0.7f},
        {"inf", 0.7f},
    };
    for (const Case& c : cases) {
        Settings::useMemory();
        if (c.stored) Settings::SetString(setting::masterVolume, c.stored);
        EXPECT_FLOAT_EQ(Settings::GetFloat(setting::masterVolume, 0.7f, 0.0f, 1.0f), c.expected)
            << "stored '" << (c.stored ? c.stored : "(unset)") << "'";
    }
}

TEST_F(SettingsValues, AWrittenFloatReadsBackExactly) {
    for (float v : {0.0f, 0.1f, 0.333333f, 1.0f}) {
        Settings::SetFloat(setting::engineVolume, v);
        EXPECT_EQ(Settings::GetFloat(setting::engineVolume, -1.0f, 0.0f, 1.0f), v);
    }
}

TEST_F(SettingsValues, FlagsAreOneAndZeroOnly) {
    EXPECT_TRUE(Settings::GetFlag(setting::tiltSteering, true));
    EXPECT_FALSE(Settings::GetFlag(setting::tiltSteering, false));
    Settings::SetFlag(setting::tiltSteering, true);
    EXPECT_EQ(Settings::GetString(setting::tiltSteering), "1");
    EXPECT_TRUE(Settings::GetFlag(setting::tiltSteering, false));
    Settings::SetFlag(setting::tiltSteering, false);
    EXPECT_FALSE(Settings::GetFlag(setting::tiltSteering, true));
    // "true" or "yes" are not what the store keeps; they read as the default.
    Settings::SetString(setting::tiltSteering, "true");
    EXPECT_FALSE(Settings::GetFlag(setting::tiltSteering, false));
}

} // namespace
