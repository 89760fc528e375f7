// Game time held under full-screen adverts; see ads_time_hold.h.
#include "app/ads_time_hold.h"

#include "platform/core/engine.h"
#include "platform/services/ads/ads_sdk.h"

namespace app {

void AdsTimeHold::afterGUI(platform::Engine& engine, platform::Scene&) {
    engine.holdGameTime(platform::AdsSdk::provider().screen().covering());
}

} // namespace app
