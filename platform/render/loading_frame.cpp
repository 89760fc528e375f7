// The loading frame; see loading_frame.h.
#include "platform/render/loading_frame.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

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
// The screen, the bar's empty part, its done part (RGB as written to the window).
constexpr float kBackground[3] = {0.035f, 0.04f, 0.05f};
constexpr float kTrack[3] = {0.16f, 0.17f, 0.2f};
constexpr float kFill[3] = {0.86f, 0.88f, 0.9f};

void clearBox(const LoadingFrame::Box& b, const float (&rgb)[3]) {
    if (b.width <= 0 || b.height <= 0) return;
    glScissor(b.x, b.y, b.width, b.height);
    glClearColor(rgb[0], rgb[1], rgb[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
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

void LoadingFrame::draw(int width, int height, float done) {
    if (width <= 0 || height <= 0) return;
    const Layout l = layout(width, height, done);
    drawScreen();
    glEnable(GL_SCISSOR_TEST);
    clearBox(l.track, kTrack);
    clearBox(l.fill, kFill);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace platform
