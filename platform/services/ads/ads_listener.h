// AdsListener: what the ads service tells the game about its placements. Events
// reach listeners on the game thread between frames, never from inside a call into
// the SDK (see AdsSdk).
#pragma once

#include <string>

namespace platform {

enum class ShowResult { Failed, Skipped, Finished };

class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void onAdsReady(const std::string& /*placementId*/) {}
    virtual void onAdsError(const std::string& /*message*/) {}
    virtual void onAdsStarted(const std::string& /*placementId*/) {}
    virtual void onAdsFinished(const std::string& /*placementId*/, ShowResult /*result*/) {}
};

const char* showResultName(ShowResult result);

} // namespace platform
