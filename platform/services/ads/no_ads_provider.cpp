// The absent ads service; see no_ads_provider.h.
#include "platform/services/ads/no_ads_provider.h"

namespace platform {

void NoAdsProvider::show(const std::string& placementId) {
    post({AdsEvent::Kind::Error, {}, "ads are not initialised", ShowResult::Failed});
    post({AdsEvent::Kind::Finished, placementId, {}, ShowResult::Failed});
}

} // namespace platform
