// The display density: 160 dpi when nothing can tell, millimetres to pixels at the
// density in use, and overrides that make no sense refused.
#include "platform/input/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(DisplayTest, DensityAndMillimetres) {
    Display::overrideDpi(std::nullopt);
    // No video system is running in this test: nothing to ask.
    EXPECT_EQ(Display::dpi(), Display::fallbackDpi);
    EXPECT_NEAR(Display::pixelsFromMillimetres(25.4f), 160.0f, 1e-3f);

    struct Case {
        float dpi;
        float millimetres;
        float pixels;
    };
    for (const Case c : {Case{320.0f, 10.0f, 125.98f}, Case{96.0f, 25.4f, 96.0f}, Case{480.0f, 0.0f, 0.0f}}) {
        Display::overrideDpi(c.dpi);
        EXPECT_EQ(Display::dpi(), c.dpi);
        EXPECT_NEAR(Display::pixelsFromMillimetres(c.millimetres), c.pixels, 0.01f) << c.dpi << " dpi";
    }
    for (const float bad : {0.0f, -100.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f}) {
        Display::overrideDpi(bad);
        EXPECT_EQ(Display::dpi(), Display::fallbackDpi) << bad;
    }
    Display::overrideDpi(std::nullopt);
}
