// AdsEvent: one listener event waiting in the SDK's queue for the end of the frame.
#pragma once

#include "platform/services/ads/ads_listener.h"

#include <string>

namespace platform {

struct AdsEvent {
    enum class Kind { Ready, Error, Started, Finished };
    Kind kind = Kind::Ready;
    std::string placementId; // empty for errors
    std::string message;     // errors only
    ShowResult result = ShowResult::Finished;
};

} // namespace platform
