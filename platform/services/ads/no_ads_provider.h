// NoAdsProvider: no ads service at all (no network, or `--ads none`): it never
// initialises and has nothing ready, so the game's polling and "not ready" paths run.
#pragma once

#include "platform/services/ads/ads_provider.h"

namespace platform {

class NoAdsProvider : public AdsProvider {
public:
    const char* name() const override { return "none"; }
    void initialize(const std::string&, bool) override {}
    bool isInitialized() const override { return false; }
    bool isReady(const std::string&) const override { return false; }
    std::string defaultPlacement() const override { return {}; }
    void show(const std::string& placementId) override;
    void setBannerPosition(BannerPosition) override {}
    void showBanner(const std::string&) override {}
};

} // namespace platform
