// The frame-rate cap; see frame_pacer.h.
#include "app/frame_pacer.h"

#include <thread>

namespace app {

FramePacer::FramePacer(TimeSource time) : time_(std::move(time)) {
    if (!time_.now) time_.now = [] { return Clock::now(); };
    if (!time_.sleep) time_.sleep = [](Clock::duration d) { std::this_thread::sleep_for(d); };
}

void FramePacer::setCap(double framesPerSecond) {
    const double cap = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
    if (cap != cap_) next_.reset();
    cap_ = cap;
}

void FramePacer::wait() {
    if (cap_ <= 0.0) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap_));
    const Clock::time_point now = time_.now();
    if (!next_ || now > *next_ + period) {
        // The first frame, or one so late that catching up would mean a burst of frames.
        next_ = now + period;
        return;
    }
    if (now < *next_) time_.sleep(*next_ - now);
    *next_ += period;
}

double FramePacer::capFor(const std::string& setting, int displayHz) {
    if (setting == "30") return 30.0;
    if (setting == "display") return displayHz > 0 ? static_cast<double>(displayHz) : 60.0;
    return 60.0;
}

} // namespace app
