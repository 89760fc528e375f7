// AdsSdk: the one process-wide ads SDK the game talks to (the main menu and each
// level's ad manager). It outlives scenes, forwards the calls to its provider, and
// queues the provider's events; deliverEvents() hands them to the listeners on the
// game thread at the end of each frame (AdsModule), so no listener ever runs inside a
// call into the SDK, and a listener removed while events wait never receives them.
#pragma once

#include "platform/services/ads/ads_provider.h"
#include "platform/services/ads/ads_settings.h"
#include "platform/core/routine.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AdsSdk {
public:
    // Puts `provider` in use (the previous one, its queued events and its listeners'
    // registrations stay: listeners belong to the game, not to the provider).
    static void useProvider(std::unique_ptr<AdsProvider> provider);
    static AdsProvider& provider();
    // The product's ads settings (game identifier, test mode), as the game passes them on.
    static void setSettings(AdsSettings settings);
    static const AdsSettings& settings();

    // Repeated initialisation is harmless.
    static void initialize(const std::string& gameId, bool testMode);
    static bool isInitialized();
    static bool isReady(const std::string& placementId);
    // The default placement.
    static bool isReady();
    static void show(const std::string& placementId);
    static void setBannerPosition(BannerPosition position);
    static void showBanner(const std::string& placementId);

    static void addListener(AdsListener& listener);
    static void removeListener(AdsListener& listener);

    // Engine side, between frames: advance the provider's clock, then deliver the queue.
    static void advance(double unscaledSeconds);
    static void deliverEvents();
    static std::size_t queuedEvents();

    // Until the SDK reports itself initialised, asks again every 0.5 s of game time;
    // then puts the banner at the top centre and shows `placementId`. Started by the
    // main menu and by each level's ad manager.
    static Routine bannerRoutine(std::string placementId);

private:
    struct State;
    static State& state();
};

} // namespace platform
