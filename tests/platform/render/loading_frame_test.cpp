// Where the loading frame's bar lies: inside the window and across its middle at every
// shape of screen, as long on a wide phone as on a 16:9 screen of its height, filled from
// the left by the share done (what is out of 0..1 held to it).
#if VELOCORE_WITH_WINDOW

#include "platform/render/loading_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using platform::LoadingFrame;

TEST(LoadingFrame, TheBarAtEachShapeOfScreen) {
    struct Case {
        int width, height;
        int length; // the bar's, pixels
    };
    const Case cases[] = {
        {1024, 768, 410},  // 4:3: 40 % of the width
        {1280, 720, 512},  // 16:9
        {2400, 1080, 768}, // 20:9: 40 % of a 16:9 frame 1080 high (1920), not of 2400
        {720, 1280, 288},  // upright phone
        {1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const LoadingFrame::Box t = LoadingFrame::layout(c.width, c.height, 0.0f).track;
        EXPECT_EQ(t.width, c.length);
        EXPECT_LE(std::abs((t.x + t.width / 2) - c.width / 2), 1) << "across the middle";
        EXPECT_GE(t.x, 0);
        EXPECT_GE(t.y, 0);
        EXPECT_LE(t.x + t.width, c.width);
        EXPECT_LE(t.y + t.height, std::max(c.height, t.height));
        EXPECT_GE(t.height, 3);
        EXPECT_LT(t.y, c.height / 2 + 1) << "in the lower half";
    }
}

TEST(LoadingFrame, TheFillFollowsTheShareDone) {
    const struct {
        float done;
        int fill; // of the 512-pixel bar of a 1280x720 window
    } cases[] = {{0.0f, 0}, {0.25f, 128}, {0.5f, 256}, {1.0f, 512}, {-1.0f, 0}, {3.0f, 512}};
    for (const auto& c : cases) {
        const LoadingFrame::Layout l = LoadingFrame::layout(1280, 720, c.done);
        EXPECT_EQ(l.fill.width, c.fill) << "done " << c.done;
        EXPECT_EQ(l.fill.x, l.track.x);
        EXPECT_EQ(l.fill.y, l.track.y);
        EXPECT_EQ(l.fill.height, l.track.height);
    }
}

TEST(LoadingFrame, NothingInAWindowOfNoSize) {
    const LoadingFrame::Layout l = LoadingFrame::layout(0, 720, 0.5f);
    EXPECT_EQ(l.track.width, 0);
    EXPECT_EQ(l.fill.width, 0);
}

#endif // VELOCORE_WITH_WINDOW
