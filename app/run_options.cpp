/*
 * Turns the requested run length into frames; a frame count wins.
 */
#include "app/run_options.h"

#include <cmath>

std::optional<long long> RunOptions::frameLimit(double dt) const {
    if (frames) return frames;
    // Rounds up, but the 1e-9 absorbs division error: 60.0000000001 gives 60, not 61.
    if (seconds) return static_cast<long long>(std::ceil(*seconds / dt - 1e-9));
    return std::nullopt;
}
