// The recording haptics back end; see haptics.h.
#include "platform/input/haptics.h"

#include "platform/core/log.h"

#include <cstdio>

namespace platform {

void RecordingHaptics::vibrate(const VibrationRequest& request) {
    // Kept before the logging check, so requests() is complete with logging off.
    kept.push_back(request);
    if (!logEach) return;
    char line[160];
    // A long cause is cut to fit the buffer; the kept request stays whole.
    std::snprintf(line, sizeof line, "vibrate %.2f for %.2f s (%s) at %.2f s", request.strength, request.seconds,
                  request.cause.c_str(), request.atTime);
    Log::info(line);
}

} // namespace platform
