// ScriptedAdsProvider: the local service with every outcome under a test's control:
// initialisation and readiness set directly (or by the settings' delays), each
// placement's full-screen advert ending after its `length` with its `scriptedResult`
// (failed, skipped or finished), and a record of what the game asked for.
#pragma once

#include "platform/services/ads/local_ads_provider.h"

#include <string>
#include <vector>

namespace platform {

class ScriptedAdsProvider : public LocalAdsProvider {
public:
    explicit ScriptedAdsProvider(AdsSettings settings) : LocalAdsProvider(std::move(settings)) {}

    const char* name() const override { return "scripted"; }
    void show(const std::string& placementId) override {
        shown.push_back(placementId);
        LocalAdsProvider::show(placementId);
    }
    void showBanner(const std::string& placementId) override {
        bannersShown.push_back(placementId);
        LocalAdsProvider::showBanner(placementId);
    }

    void setInitialized() { markInitialized(); }
    void setReady(const std::string& placementId, bool ready) { setPlacementReady(placementId, ready); }
    void setResult(const std::string& placementId, ShowResult result) {
        settings_.placements[placementId].scriptedResult = result;
    }

    std::vector<std::string> shown;
    std::vector<std::string> bannersShown;

protected:
    ShowResult resultAtEnd(const AdsPlacement& p) const override { return p.scriptedResult; }
};

} // namespace platform
