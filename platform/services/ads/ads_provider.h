// AdsProvider: the ads service behind AdsSdk. A provider answers the SDK's calls and
// posts its events (ready, error, started, finished); AdsSdk queues them and hands
// them to the listeners between frames. Providers: LocalAdsProvider (our own house
// adverts), NoAdsProvider (never initialised), ScriptedAdsProvider (tests).
#pragma once

#include "platform/services/ads/ads_event.h"

#include <functional>
#include <string>

namespace platform {

enum class BannerPosition { TopCenter, BottomCenter };

// What the service has on screen, for the ui layer to draw.
struct AdsScreen {
    std::string bannerPlacement;      // empty: no banner
    BannerPosition bannerPosition = BannerPosition::TopCenter;
    std::string fullScreenPlacement;  // empty: nothing covers the game
    float secondsLeft = 0.0f;         // of the full-screen advert
    bool skippable = false;           // the skip control is up
    // Which advert each placement has up: counts the banner's turns and the full-screen
    // placement's shows, so the same placement does not show the same advert every time.
    int bannerCreative = 0;
    int fullScreenCreative = 0;
    bool covering() const { return !fullScreenPlacement.empty(); }
};

class AdsProvider {
public:
    virtual ~AdsProvider() = default;
    virtual const char* name() const = 0;

    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    // The placement a readiness query without an identifier asks about.
    virtual std::string defaultPlacement() const = 0;
    // Full screen; the outcome comes later as events.
    virtual void show(const std::string& placementId) = 0;
    virtual void setBannerPosition(BannerPosition position) = 0;
    virtual void showBanner(const std::string& placementId) = 0;

    // The service's own clock: unscaled seconds of the frame (adverts run while the game
    // is paused under them).
    virtual void advance(double /*seconds*/) {}
    // The player asked to skip the full-screen advert (honoured only when it may be skipped).
    virtual void skip() {}
    virtual AdsScreen screen() const { return {}; }

    // Set by AdsSdk when the provider is put in use.
    void setEventSink(std::function<void(AdsEvent)> sink) { sink_ = std::move(sink); }

protected:
    void post(AdsEvent event) const {
        if (sink_) sink_(std::move(event));
    }

private:
    std::function<void(AdsEvent)> sink_;
};

} // namespace platform
