// The ads module; see ads_module.h.
#include "platform/services/ads/ads_module.h"

#include "platform/services/ads/ads_sdk.h"

namespace platform {

void AdsModule::afterGUI(Engine& engine, Scene&) {
    AdsSdk::advance(engine.time().unscaledDeltaTime);
    AdsSdk::deliverEvents();
}

} // namespace platform
