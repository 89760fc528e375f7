// FramePacer: holds the windowed run to its frame-rate cap (30 or 60 frames a second,
// or the display's own rate), so a phone does not draw, and heat up, faster than its
// panel shows. Frames are due on a steady grid of 1/cap seconds; a frame that finishes
// early waits for its slot, one that runs late is not waited for, and after a long stall
// (a frame slower than a whole period, a pause in the background) the grid starts again
// from now rather than racing to catch up. Vsync, where the display gives it, does the
// fine timing; the pacer sees to the cap. The clock and the sleep can be replaced (tests).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    struct TimeSource {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::duration)> sleep;
    };

    // The real clock and sleep when `time` leaves them empty.
    explicit FramePacer(TimeSource time = {});

    // Frames a second; 0 means no cap.
    void setCap(double framesPerSecond);
    double cap() const { return cap_; }
    // Waits until the next frame is due (call once a frame, after the swap).
    void wait();
    // The next frame is due at once and the grid starts from it (after a pause).
    void reset() { next_.reset(); }

    // The cap a setting asks for: "30", "60", or "display" (the display's rate when it is
    // known, else 60). Anything else, the empty text included, is 60.
    static double capFor(const std::string& setting, int displayHz);

private:
    TimeSource time_;
    double cap_ = 60.0;
    std::optional<Clock::time_point> next_;
};

} // namespace app
