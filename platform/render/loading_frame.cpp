// The loading frame; see loading_frame.h.
#include "platform/render/loading_frame.h"

#include "platform/render/gl_ui_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// The bar's length is this share of the width, or of a 16:9 frame as high as the window
// when that is narrower (a 20:9 phone gets the bar a 16:9 screen would); its thickness
// this share of the height, at least kMinThickness pixels; its middle this share of the
// height up from the bottom.
constexpr float kLength = 0.4f;
constexpr float kWidestAspect = 16.0f / 9.0f;
constexpr float kThickness = 0.008f;
constexpr int kMinThickness = 3;
constexpr float kHeightUp = 0.3f;
// The screen's colour (RGB as written to the window, 0 to 1), and the bar's empty part and
// its done part (0xAABBGGRR, the bytes written).
constexpr float kBackground[3] = {0.035f, 0.04f, 0.05f};
constexpr std::uint32_t kTrack = 0xff332b29u; // 41, 43, 51
constexpr std::uint32_t kFill = 0xffe5e0dbu;  // 219, 224, 229

// A solid rectangle, `b` counted from the lower left, into a list counted from the upper left.
void addBox(DrawList& list, const LoadingFrame::Box& b, int height, std::uint32_t rgba) {
    if (b.width <= 0 || b.height <= 0) return;
    const auto first = static_cast<std::uint32_t>(list.vertices.size());
    const float x0 = static_cast<float>(b.x), x1 = static_cast<float>(b.x + b.width);
    const float y0 = static_cast<float>(height - b.y - b.height), y1 = static_cast<float>(height - b.y);
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}}) {
        UiVertex v{};
        v.x = x;
        v.y = y;
        v.rgba = rgba;
        list.vertices.push_back(v);
    }
    if (list.batches.empty()) list.batches.push_back({nullptr, 0, 0});
    list.indices.insert(list.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    list.batches.back().indexCount += 6;
}

} // namespace

LoadingFrame::Layout LoadingFrame::layout(int width, int height, float done) {
    Layout l;
    if (width <= 0 || height <= 0) return l;
    const float across = std::min(static_cast<float>(width), static_cast<float>(height) * kWidestAspect);
    Box& t = l.track;
    t.width = std::max(1, static_cast<int>(std::lround(across * kLength)));
    t.height = std::max(kMinThickness, static_cast<int>(std::lround(static_cast<float>(height) * kThickness)));
    t.x = (width - t.width) / 2;
    t.y = std::max(0, static_cast<int>(std::lround(static_cast<float>(height) * kHeightUp)) - t.height / 2);
    l.fill = t;
    l.fill.width = static_cast<int>(std::lround(static_cast<float>(t.width) * std::clamp(done, 0.0f, 1.0f)));
    return l;
}

void LoadingFrame::drawScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

DrawList LoadingFrame::bar(int width, int height, float done) {
    DrawList list;
    list.screenWidth = width;
    list.screenHeight = height;
    const Layout l = layout(width, height, done);
    addBox(list, l.track, height, kTrack);
    addBox(list, l.fill, height, kFill);
    return list;
}

void LoadingFrame::draw(GlUiRenderer& ui, int width, int height, float done) {
    if (width <= 0 || height <= 0) return;
    drawScreen();
    ui.draw(bar(width, height, done), width, height);
}

} // namespace platform
