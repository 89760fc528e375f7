// The generated soil and grass up close: no pixel stands out from the ones round it (a
// lone bright pixel shows as a square speck when the texture is magnified on the ground),
// and the pattern runs on across the texture's edges, so tiles meet without a seam.
#include "platform/render/texture_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace platform;

namespace {

float lum(const TextureImage& t, int x, int y) {
    x = (x + t.width) % t.width;
    y = (y + t.height) % t.height;
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    return (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f;
}

} // namespace

TEST(TextureGenerator, GroundTexturesHaveNoSpecksAndNoSeams) {
    for (const char* name : {"dirt", "grass"}) {
        const TextureImage t = TextureGenerator::generate(name, 256);
        ASSERT_EQ(t.width, 256) << name;
        float worst = 0.0f;
        int wx = 0, wy = 0;
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                // Neighbours across the edge wrap round: a seam counts as a speck would.
                const float around = (lum(t, x - 1, y) + lum(t, x + 1, y) + lum(t, x, y - 1) + lum(t, x, y + 1)) / 4;
                const float d = std::fabs(lum(t, x, y) - around);
                if (d > worst) worst = d, wx = x, wy = y;
            }
        }
        EXPECT_LT(worst, 0.12f) << name << ": pixel " << wx << "," << wy << " stands out";
    }
}
