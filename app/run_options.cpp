/*
 * Settles how many frames to run, with frames ahead of seconds ahead of the replay's length, and
 * how long each one lasts.
 */
#include "app/run_options.h"

#include <cmath>

std::optional<long long> RunOptions::frameLimit(double dt) const {
    if (frames) return frames;
    // Rounds up to cover the whole time; the 1e-9 absorbs division error, so a quotient of
    // 60.0000000001 gives 60 frames, not 61.
    if (seconds) return static_cast<long long>(std::ceil(*seconds / dt - 1e-9));
    if (!replaySteps.empty()) return static_cast<long long>(replaySteps.size());
    return std::nullopt;
}

double RunOptions::frameStep(long long frame, double fallback) const {
    if (frame >= 0 && static_cast<std::size_t>(frame) < replaySteps.size()) return replaySteps[static_cast<std::size_t>(frame)];
    return fallback;
}
