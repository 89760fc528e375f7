// A scripted ads service, initialised, with one full-screen video advert ready at once.
#pragma once

#include "platform/services/ads/ads_sdk.h"
#include "platform/services/ads/scripted_ads_provider.h"

#include <memory>
#include <string>

// Swaps the process-wide ads provider for a scripted one whose advert needs no waiting; the caller
// ends with useProvider(nullptr) to remove it.
inline void useReadyVideoAdvert(const std::string& placement, float lengthSeconds) {
    platform::AdsSettings settings;
    settings.initializeAfter = 0.0f;
    platform::AdsPlacement video;
    video.readyAfter = 0.0f;
    video.length = lengthSeconds;
    settings.placements[placement] = video;
    auto provider = std::make_unique<platform::ScriptedAdsProvider>(settings);
    // Taken before the move, which leaves `provider` null; the service itself lives on in AdsSdk.
    platform::ScriptedAdsProvider& service = *provider;
    platform::AdsSdk::useProvider(std::move(provider));
    service.initialize("1234567", false);
    service.setInitialized();
}
