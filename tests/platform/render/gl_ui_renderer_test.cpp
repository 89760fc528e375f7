// The 2D pass on a real GL context (offscreen): a one-byte coverage picture (the font
// atlas) draws exactly as the full-colour picture of white pixels with that alpha would,
// and so does one whose texture coordinates span more rows than it has yet (the atlas
// while it is still short).
// Built only with the window (offscreen frames need SDL and GL ES).
#if VELOCORE_WITH_WINDOW

#include "app/window.h"
#include "platform/render/gl_ui_renderer.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

constexpr int kSide = 32;

// A square of `side` pixels at (x, 0) showing all of `texture`, tinted by `rgba`.
void addQuad(DrawList& list, const Texture2D& texture, float x, float side, std::uint32_t rgba) {
    const auto first = static_cast<std::uint32_t>(list.vertices.size());
    // v runs over the rows the picture has, of all those its coordinates span.
    const float v = static_cast<float>(texture.height()) / static_cast<float>(texture.pixels()->rowsSpanned());
    list.vertices.push_back({x, 0.0f, 0.0f, 0.0f, rgba});
    list.vertices.push_back({x + side, 0.0f, 1.0f, 0.0f, rgba});
    list.vertices.push_back({x + side, side, 1.0f, v, rgba});
    list.vertices.push_back({x, side, 0.0f, v, rgba});
    const auto start = static_cast<std::uint32_t>(list.indices.size());
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(first + i);
    list.batches.push_back({texture.pixels(), start, 6});
    list.textures.push_back(texture);
}

} // namespace

TEST(GlUiRendererTest, CoveragePictureDrawsAsWhiteWithThatAlpha) {
    app::WindowConfig config;
    config.width = 3 * kSide;
    config.height = kSide;
    config.vsync = false;
    app::Window window(config);
    int width = 0, height = 0;
    window.drawableSize(width, height);
    ASSERT_GE(width, 3 * kSide);
    ASSERT_GE(height, kSide);

    // The same picture three times: every coverage value from transparent to opaque.
    Texture2D coverage = Texture2D::create("coverage", 16, 16, PixelFormat::Coverage);
    Texture2D colour = Texture2D::create("colour", 16, 16);
    Texture2D shortOne = Texture2D::create("short", 16, 16, PixelFormat::Coverage);
    shortOne.pixels()->spannedRows = 128;
    for (int i = 0; i < 256; ++i) {
        coverage.pixels()->bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        shortOne.pixels()->bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        for (int c = 0; c < 3; ++c) colour.pixels()->bytes[static_cast<std::size_t>(i) * 4 + c] = 255;
        colour.pixels()->bytes[static_cast<std::size_t>(i) * 4 + 3] = static_cast<std::uint8_t>(i);
        EXPECT_EQ(coverage.pixels()->rgbaAt(i % 16, i / 16), colour.pixels()->rgbaAt(i % 16, i / 16));
    }

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    {
        GlUiRenderer renderer;
        DrawList list;
        const std::uint32_t orange = 0xFF2080F0u;
        addQuad(list, coverage, 0.0f, kSide, orange);
        addQuad(list, colour, kSide, kSide, orange);
        addQuad(list, shortOne, 2 * kSide, kSide, orange);
        glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.draw(list, width, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(renderer.lastDrawCalls(), 3u);
    }

    // Rows from the bottom; the quads fill the top kSide rows.
    auto at = [&](int x, int yFromTop) { return &pixels[(static_cast<std::size_t>(height - 1 - yFromTop) * width + x) * 4]; };
    int tinted = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const std::uint8_t* a = at(x, y);
            const std::uint8_t* b = at(x + kSide, y);
            const std::uint8_t* s = at(x + 2 * kSide, y);
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(a[c], b[c]) << "pixel " << x << "," << y << " channel " << c;
                ASSERT_EQ(a[c], s[c]) << "short picture: pixel " << x << "," << y << " channel " << c;
            }
            // Somewhere the orange shows over the blue clear colour (red above blue).
            if (a[0] > a[2] + 40) ++tinted;
        }
    }
    EXPECT_GT(tinted, kSide * kSide / 4);
}

#endif
