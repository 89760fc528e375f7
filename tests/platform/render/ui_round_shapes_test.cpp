// Round shapes through the real 2D renderer, drawn offscreen and read back: each pixel of a
// white disc, ring and arc on black is as bright as the part of the fade its centre lies in
// (a disc solid to its radius and gone half a pixel outside it, a band's edges faded over
// the pixel across them), under the immediate GUI's turned matrix too, and nothing is
// drawn past the fades. Built only with the window (offscreen frames need SDL and GL ES).
#if VELOCORE_WITH_WINDOW

#include "app/window.h"
#include "platform/render/gl_ui_renderer.h"
#include "platform/ui/batcher2d.h"
#include "platform/ui/draw_list.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = 256, kHeight = 128;
constexpr float kPi = 3.14159265358979f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The brightness (0..1) of each pixel, rows from the top, after drawing the list on black.
std::vector<float> drawOnBlack(const DrawList& list) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GlUiRenderer renderer;
    renderer.draw(list, kWidth, kHeight);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<float> grey(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            grey[static_cast<std::size_t>(y) * kWidth + x] =
                rgba[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4] / 255.0f;
        }
    }
    return grey;
}

struct Shape {
    std::string name;
    std::function<void(Batcher2D&)> draw;
    // Expected brightness at a pixel centre (x, y from the upper left).
    std::function<float(float, float)> expected;
};

class UiRoundShapes : public ::testing::Test {
protected:
    UiRoundShapes() {
        app::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.vsync = false;
        window = std::make_unique<app::Window>(config);
    }
    std::unique_ptr<app::Window> window;
};

} // namespace

TEST_F(UiRoundShapes, EveryPixelIsWhereItsFadeSaysAndNothingPastIt) {
    const Vector4 white(1.0f);
    const Vector2 c(64.3f, 60.6f);
    // A disc: solid to its radius, gone half a pixel outside.
    auto disc = [](Vector2 at, float r) {
        return [at, r](float x, float y) { return clamp01(2.0f * (r + 0.5f - glm::length(Vector2(x, y) - at))); };
    };
    // A band from 38 to 50 px, each edge faded over the pixel across it.
    auto band = [c](float x, float y) {
        const float d = glm::length(Vector2(x, y) - c);
        return clamp01(50.5f - d) * clamp01(d - 37.5f);
    };
    // The band's upper half (an arc from 180 to 360 degrees, clockwise on screen: through
    // the top), its ends cut straight along the horizontal through the centre.
    auto upperBand = [c, band](float x, float y) { return y < c.y ? band(x, y) : 0.0f; };
    // Turned 30 degrees about the screen's centre: the disc's centre moves, its edge stays.
    glm::mat3 turn(1.0f);
    {
        const float a = 30.0f * kPi / 180.0f;
        const Vector2 p(kWidth * 0.5f, kHeight * 0.5f);
        glm::mat3 to(1.0f), rot(1.0f), back(1.0f);
        to[2] = glm::vec3(p, 1.0f);
        back[2] = glm::vec3(-p, 1.0f);
        rot[0] = glm::vec3(std::cos(a), std::sin(a), 0.0f);
        rot[1] = glm::vec3(-std::sin(a), std::cos(a), 0.0f);
        turn = to * rot * back;
    }
    const glm::vec3 moved = turn * glm::vec3(c, 1.0f);
    // Small circles are drawn in their square, large ones in an octagon: both sizes.
    const Shape shapes[] = {
        {"small disc", [&](Batcher2D& b) { b.ellipse(c.x, c.y, 30.0f, 30.0f, white); }, disc(c, 30.0f)},
        {"large disc", [&](Batcher2D& b) { b.ellipse(c.x, c.y, 50.0f, 50.0f, white); }, disc(c, 50.0f)},
        {"small ring", [&](Batcher2D& b) { b.ring(c.x, c.y, 30.0f, 12.0f, white); },
         [c](float x, float y) {
             const float d = glm::length(Vector2(x, y) - c);
             return clamp01(30.5f - d) * clamp01(d - 17.5f);
         }},
        {"large ring", [&](Batcher2D& b) { b.ring(c.x, c.y, 50.0f, 12.0f, white); }, band},
        {"arc", [&](Batcher2D& b) { b.arc(c.x, c.y, 50.0f, 12.0f, 180.0f, 360.0f, white); }, upperBand},
        {"turned disc",
         [&](Batcher2D& b) {
             b.setTransform(turn);
             b.ellipse(c.x, c.y, 50.0f, 50.0f, white);
         },
         disc(Vector2(moved.x, moved.y), 50.0f)},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        DrawList list;
        list.screenWidth = kWidth;
        list.screenHeight = kHeight;
        Batcher2D batch(list);
        s.draw(batch);
        ASSERT_EQ(list.batches.size(), 1u);
        EXPECT_EQ(list.batches[0].texture, nullptr) << "plain colour";
        const std::vector<float> got = drawOnBlack(list);
        int lit = 0, worstX = 0, worstY = 0;
        float worst = 0.0f;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const float want = s.expected(x + 0.5f, y + 0.5f);
                const float have = got[static_cast<std::size_t>(y) * kWidth + x];
                // The arc's straight ends fall on a row of pixel centres: either side may take them.
                if (s.name == "arc" && std::abs(y + 0.5f - c.y) < 1.0f) continue;
                if (std::abs(have - want) > worst) {
                    worst = std::abs(have - want);
                    worstX = x;
                    worstY = y;
                }
                if (have > 0.0f) ++lit;
            }
        }
        // 8-bit colour and the rasteriser's own rounding: within 3 steps of 255.
        EXPECT_LE(worst, 3.0f / 255.0f) << "at " << worstX << "," << worstY;
        EXPECT_GT(lit, 500) << "it drew";
    }
}

#endif
