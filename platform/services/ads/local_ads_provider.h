// LocalAdsProvider: an ads service that runs in the game itself and shows our own
// house adverts. It becomes initialised `initializeAfter` seconds after the first
// initialisation call, loads each placement `readyAfter` seconds later (and again
// after each show), runs a full-screen advert for its `length`, and offers the skip
// control after `skippableAfter` seconds where the placement allows skipping. Its clock
// is the frame's unscaled time, so adverts run while the game below is paused.
#pragma once

#include "platform/services/ads/ads_provider.h"
#include "platform/services/ads/ads_settings.h"

#include <map>
#include <optional>
#include <string>

namespace platform {

class LocalAdsProvider : public AdsProvider {
public:
    explicit LocalAdsProvider(AdsSettings settings);

    const char* name() const override { return "local"; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    bool isReady(const std::string& placementId) const override;
    std::string defaultPlacement() const override { return settings_.defaultPlacement; }
    void show(const std::string& placementId) override;
    void setBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
    void showBanner(const std::string& placementId) override;
    void advance(double seconds) override;
    void skip() override;
    AdsScreen screen() const override;

    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int initializeCalls() const { return initializeCalls_; }

protected:
    // How a full-screen advert that ran its whole length ends.
    virtual ShowResult resultAtEnd(const AdsPlacement&) const { return ShowResult::Finished; }
    void markInitialized();
    void setPlacementReady(const std::string& placementId, bool ready);

    AdsSettings settings_;

private:
    struct Loading {
        bool ready = false;
        std::optional<double> readyAt; // service clock
    };
    void fail(const std::string& placementId, const std::string& why);
    void finish(ShowResult result);
    void reload(const std::string& placementId);

    double clock_ = 0.0;
    std::optional<double> initializedAt_;
    bool initialized_ = false;
    int initializeCalls_ = 0;
    std::string gameId_;
    bool testMode_ = false;
    std::map<std::string, Loading> loading_;
    std::string banner_;
    double bannerShownAt_ = 0.0;
    std::map<std::string, int> shows_; // full-screen shows per placement
    BannerPosition bannerPosition_ = BannerPosition::TopCenter;
    std::string showing_;
    double showStartedAt_ = 0.0;
};

} // namespace platform
