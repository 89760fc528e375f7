// The process-wide ads SDK; see ads_sdk.h.
#include "platform/services/ads/ads_sdk.h"

#include "platform/services/ads/no_ads_provider.h"

#include <algorithm>

namespace platform {

// Routes the game's ads calls to the one provider in use and carries the provider's events back to
// the listeners. A provider posts into a sink that only appends to the shared queue, and
// deliverEvents() later empties that queue. Advancing the clock before delivering lets events that
// fall due in a frame go out in that same frame.
const char* showResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
    }
    return "?";
}

struct AdsSdk::State {
    AdsSettings settings;
    std::unique_ptr<AdsProvider> provider;
    std::vector<AdsListener*> listeners;
    std::vector<AdsEvent> queue;
};

// Built on first use, so callers don't depend on static initialisation order. The sink looks the
// state up again instead of capturing `fresh`, which is gone once the initialiser returns.
AdsSdk::State& AdsSdk::state() {
    static State s = [] {
        State fresh;
        fresh.provider = std::make_unique<NoAdsProvider>();
        fresh.provider->setEventSink([](AdsEvent e) { state().queue.push_back(std::move(e)); });
        return fresh;
    }();
    return s;
}

// Null selects NoAdsProvider, so there is a provider to call at all times. Events still queued
// from the previous provider are dropped, while listeners stay registered. The sink is attached
// only here, so whatever a provider posts earlier is lost.
void AdsSdk::useProvider(std::unique_ptr<AdsProvider> provider) {
    State& s = state();
    s.queue.clear();
    s.provider = provider ? std::move(provider) : std::make_unique<NoAdsProvider>();
    s.provider->setEventSink([](AdsEvent e) { state().queue.push_back(std::move(e)); });
}

AdsProvider& AdsSdk::provider() { return *state().provider; }
void AdsSdk::setSettings(AdsSettings settings) { state().settings = std::move(settings); }
const AdsSettings& AdsSdk::settings() { return state().settings; }

// The identifier is taken by value because the coroutine can outlive the caller's string while it
// waits.
Routine AdsSdk::bannerRoutine(std::string placementId) {
    while (!isInitialized()) co_await WaitForSeconds(0.5f);
    setBannerPosition(BannerPosition::TopCenter);
    showBanner(placementId);
}

void AdsSdk::initialize(const std::string& gameId, bool testMode) { provider().initialize(gameId, testMode); }
bool AdsSdk::isInitialized() { return provider().isInitialized(); }
bool AdsSdk::isReady(const std::string& placementId) { return provider().isReady(placementId); }
bool AdsSdk::isReady() { return provider().isReady(provider().defaultPlacement()); }
void AdsSdk::show(const std::string& placementId) { provider().show(placementId); }
void AdsSdk::setBannerPosition(BannerPosition position) { provider().setBannerPosition(position); }
void AdsSdk::showBanner(const std::string& placementId) { provider().showBanner(placementId); }

// Listeners are held by address and not owned, so each must be removed before it is destroyed.
// Adding one twice has no effect; otherwise it would get each event twice.
void AdsSdk::addListener(AdsListener& listener) {
    auto& ls = state().listeners;
    if (std::find(ls.begin(), ls.end(), &listener) == ls.end()) ls.push_back(&listener);
}

void AdsSdk::removeListener(AdsListener& listener) {
    auto& ls = state().listeners;
    ls.erase(std::remove(ls.begin(), ls.end(), &listener), ls.end());
}

void AdsSdk::advance(double unscaledSeconds) { provider().advance(unscaledSeconds); }

void AdsSdk::deliverEvents() {
    State& s = state();
    // Events posted while these are delivered (a listener that shows the next advert)
    // wait for the next frame.
    std::vector<AdsEvent> due;
    // Once swapped out, this batch is independent of the queue: a listener that calls
    // useProvider() clears only newer events, and the rest of the batch still goes out.
    due.swap(s.queue);
    for (const AdsEvent& e : due) {
        // A copy of the list, checked again before each call: a listener may remove
        // itself or another (a level reload destroys the ad manager).
        const std::vector<AdsListener*> snapshot = s.listeners;
        for (AdsListener* l : snapshot) {
            // Only addresses are compared, so a listener destroyed after its removal is not
            // touched. One added during this event is missing from the snapshot and starts with
            // the next event.
            if (std::find(s.listeners.begin(), s.listeners.end(), l) == s.listeners.end()) continue;
            switch (e.kind) {
            case AdsEvent::Kind::Ready: l->onAdsReady(e.placementId); break;
            case AdsEvent::Kind::Error: l->onAdsError(e.message); break;
            case AdsEvent::Kind::Started: l->onAdsStarted(e.placementId); break;
            case AdsEvent::Kind::Finished: l->onAdsFinished(e.placementId, e.result); break;
            }
        }
    }
}

std::size_t AdsSdk::queuedEvents() { return state().queue.size(); }

} // namespace platform
