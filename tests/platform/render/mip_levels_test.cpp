// The CPU mip chain: each level the rounded halvings of the texels under it, and (on Mesa's
// software rasteriser, which the pictures are compared on) the very chain glGenerateMipmap
// makes from the game's textures.
#include "platform/render/mip_levels.h"
#include "platform/render/texture_cache.h"
#if VELOCORE_WITH_WINDOW
#include "app/window.h"
#include <GLES3/gl3.h>
#endif

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Spreads each value over red, green and blue with alpha 255, in row order, so texel i starts at
// byte i * 4. The count of values isn't checked: the caller passes width * height of them.
TextureImage grey(int width, int height, std::vector<std::uint8_t> values) {
    TextureImage image;
    image.width = width;
    image.height = height;
    for (std::uint8_t v : values) image.rgba.insert(image.rgba.end(), {v, v, v, 255});
    return image;
}

} // namespace

TEST(MipLevels, EachTexelHalvesAcrossThenDownRoundingHalfUp) {
    struct Case {
        const char* what;
        TextureImage image;
        int width, height;
        std::vector<std::uint8_t> expected;
    };
    // Worked through, 0,3 over 0,0 gives (0 + 3 + 1) / 2 = 2 and 0 across, then (2 + 0 + 1) / 2 =
    // 1 down. In the 4 x 2 case the right-hand pairs give 200 and 100, which meet at 150.
    const Case cases[] = {
        {"an even mean", grey(2, 2, {10, 20, 30, 40}), 1, 1, {25}},
        {"halves rounded up: 0,1 over 0,1 is 1, not the mean's 0.5 rounded down", grey(2, 2, {0, 1, 0, 1}), 1, 1, {1}},
        {"the order matters: 0,0 over 1,1", grey(2, 2, {0, 0, 1, 1}), 1, 1, {1}},
        {"across then down: 0,3 over 0,0 is 2 then 1", grey(2, 2, {0, 3, 0, 0}), 1, 1, {1}},
        {"a 4 x 2 makes a 2 x 1", grey(4, 2, {0, 0, 200, 200, 0, 0, 100, 100}), 2, 1, {0, 150}},
        {"an odd width keeps its last column", grey(3, 1, {0, 100, 50}), 1, 1, {50}},
        {"one texel stays one", grey(1, 1, {7}), 1, 1, {7}},
    };
    for (const Case& c : cases) {
        const TextureImage half = MipLevels::half(c.image);
        // A wrong size ends the test here, because the loop below indexes texels by the expected
        // count.
        ASSERT_EQ(half.width, c.width) << c.what;
        ASSERT_EQ(half.height, c.height) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(half.rgba[i * 4], c.expected[i]) << c.what << ", texel " << i;
            EXPECT_EQ(half.rgba[i * 4 + 3], 255) << c.what << ", alpha of texel " << i;
        }
    }
    // An image with no texels has no next level, and halving it must give an empty image back.
    EXPECT_TRUE(MipLevels::half(TextureImage{}).empty());
}

#if VELOCORE_WITH_WINDOW
TEST(MipLevels, TheChainIsTheSoftwareRasterisersOwnForTheGameTextures) {
    app::WindowConfig config;
    config.width = 64;
    config.height = 64;
    config.vsync = false;
    app::Window window(config);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The null check comes first because a std::string can't be built from a null pointer.
    if (!renderer || std::string(renderer).find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "another driver's mipmaps may round otherwise";
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glGenFramebuffers(1, &framebuffer);
    for (const char* name : {"grass", "road", "asphalt", "dirt", "noise", "checker"}) {
        const TextureImage image = TextureCache::get(name);
        ASSERT_FALSE(image.empty()) << name;
        glBindTexture(GL_TEXTURE_2D, texture);
        // One texture name serves every image: this replaces level 0, and glGenerateMipmap then
        // derives the other levels from it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        TextureImage level = image;
        // i is the GL level that matches the image just halved, down to 1 x 1. Each round halves
        // our own last result, so a rounding difference would carry into the smaller levels.
        for (int i = 1; level.width > 1 || level.height > 1; ++i) {
            level = MipLevels::half(level);
            // GL ES has no call to read a texture back directly, so each level is attached to the
            // framebuffer and read from there.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, i);
            std::vector<std::uint8_t> driver(level.rgba.size());
            // Row 0 read is the first row uploaded, so no flip is needed, and four-byte texels
            // leave no padding between rows.
            glReadPixels(0, 0, level.width, level.height, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
            EXPECT_EQ(driver, level.rgba) << name << ", level " << i;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}
#endif
