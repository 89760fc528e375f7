// The frame-rate cap on a clock of the test's own: frames that finish early wait for their
// slot on a steady grid (no drift), late ones are not waited for, and after a stall the grid
// starts again instead of hurrying through the frames it missed.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono;
using app::FramePacer;

namespace {

struct FakeTime {
    FramePacer::Clock::time_point now{};
    std::vector<double> sleeps; // milliseconds
    FramePacer pacer() {
        return FramePacer({[this] { return now; },
                           [this](FramePacer::Clock::duration d) {
                               sleeps.push_back(duration<double, std::milli>(d).count());
                               now += d;
                           }});
    }
    void work(double milliseconds) { now += duration_cast<FramePacer::Clock::duration>(duration<double, std::milli>(milliseconds)); }
    double at() const { return duration<double, std::milli>(now.time_since_epoch()).count(); }
};

} // namespace

TEST(FramePacerTest, FramesKeepToTheCapsGrid) {
    struct Case {
        double cap;
        double workMs;    // each frame's own time
        double periodMs;  // what a frame then takes, waiting included
    };
    for (const Case c : {Case{60, 4, 1000.0 / 60}, Case{30, 4, 1000.0 / 30}, Case{30, 20, 1000.0 / 30},
                         Case{60, 25, 25}, Case{0, 4, 4}}) {
        FakeTime t;
        FramePacer pacer = t.pacer();
        pacer.setCap(c.cap);
        pacer.wait(); // the first frame starts the grid
        const double start = t.at();
        for (int f = 0; f < 600; ++f) {
            t.work(c.workMs);
            pacer.wait();
        }
        // 600 frames on the grid land on it to the microsecond: no drift from rounding.
        EXPECT_NEAR(t.at() - start, 600 * c.periodMs, 0.01) << c.cap << " fps, " << c.workMs << " ms of work";
    }
}

TEST(FramePacerTest, ALateFrameIsNotWaitedForAndAStallRestartsTheGrid) {
    FakeTime t;
    FramePacer pacer = t.pacer();
    pacer.setCap(60);
    pacer.wait();
    t.work(4);
    pacer.wait();
    ASSERT_EQ(t.sleeps.size(), 1u);
    EXPECT_NEAR(t.sleeps.back(), 1000.0 / 60 - 4, 1e-3);

    // A little late (10 ms over): no wait, and the next frame catches the grid again.
    t.work(1000.0 / 60 + 10);
    pacer.wait();
    EXPECT_EQ(t.sleeps.size(), 1u);
    t.work(2);
    pacer.wait();
    EXPECT_NEAR(t.sleeps.back(), 1000.0 / 60 * 2 - (1000.0 / 60 + 10) - 2, 1e-3);

    // Two seconds away: no burst of unwaited frames to make up for them.
    t.work(2000);
    pacer.wait();
    const std::size_t before = t.sleeps.size();
    t.work(4);
    pacer.wait();
    ASSERT_EQ(t.sleeps.size(), before + 1);
    EXPECT_NEAR(t.sleeps.back(), 1000.0 / 60 - 4, 1e-3);

    // After reset() (back from the background) the next frame is due at once.
    t.work(4);
    pacer.reset();
    pacer.wait();
    EXPECT_EQ(t.sleeps.size(), before + 1);
}

TEST(FramePacerTest, TheSettingChoosesTheCap) {
    EXPECT_EQ(FramePacer::capFor("30", 144), 30.0);
    EXPECT_EQ(FramePacer::capFor("60", 144), 60.0);
    EXPECT_EQ(FramePacer::capFor("display", 90), 90.0);
    EXPECT_EQ(FramePacer::capFor("display", 0), 60.0) << "a display that does not say";
    EXPECT_EQ(FramePacer::capFor("", 90), 60.0) << "the default";
    EXPECT_EQ(FramePacer::capFor("1000", 90), 60.0);
}
