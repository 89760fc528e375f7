// The in-game ads service; see local_ads_provider.h.
#include "platform/services/ads/local_ads_provider.h"

#include "platform/core/log.h"

#include <algorithm>
#include <string>

namespace platform {

// Simulates an ads service with a clock that only advance() moves; start-up, loading and the end
// of an advert are times compared with it. initialize() sets the start-up time, markInitialized()
// then schedules the loading, and show() uses up a loaded placement until finish() schedules it
// again. Outcomes leave as posted events, while screen() works out what to draw from the same
// clock.
LocalAdsProvider::LocalAdsProvider(AdsSettings settings) : settings_(std::move(settings)) {
    for (const auto& [id, placement] : settings_.placements) loading_[id] = Loading{};
}

void LocalAdsProvider::initialize(const std::string& gameId, bool testMode) {
    ++initializeCalls_;
    // Initialising again (every scene does) changes nothing once started.
    if (initializedAt_) return;
    gameId_ = gameId;
    testMode_ = testMode;
    initializedAt_ = clock_ + settings_.initializeAfter;
    // With no delay the service comes up inside this call, and placements whose readyAfter is 0
    // become ready in it too.
    if (settings_.initializeAfter <= 0.0f) advance(0.0);
}

void LocalAdsProvider::markInitialized() {
    if (initialized_) return;
    initialized_ = true;
    Log::info(std::string("ads (") + name() + "): initialised");
    // Loading starts at the moment the service came up, even when that moment fell inside
    // a long frame.
    const double upAt = initializedAt_ ? std::min(*initializedAt_, clock_) : clock_;
    for (auto& [id, l] : loading_) {
        if (!l.ready && !l.readyAt) l.readyAt = upAt + settings_.placements.at(id).readyAfter;
    }
}

// Posts Ready only on the change from not ready to ready. Clearing the due time stops advance()
// from loading the placement again, so one set to not ready stays so until a new time is
// scheduled.
void LocalAdsProvider::setPlacementReady(const std::string& placementId, bool ready) {
    Loading& l = loading_[placementId];
    if (ready && !l.ready) post({AdsEvent::Kind::Ready, placementId, {}, ShowResult::Finished});
    l.ready = ready;
    l.readyAt.reset();
}

bool LocalAdsProvider::isReady(const std::string& placementId) const {
    auto it = loading_.find(placementId);
    return initialized_ && it != loading_.end() && it->second.ready;
}

// The order lets one long frame start the service and load placements together. The running advert
// is checked last, so the reload that finish() schedules is looked at in the next step at the
// earliest.
void LocalAdsProvider::advance(double seconds) {
    clock_ += seconds;
    if (!initialized_ && initializedAt_ && clock_ >= *initializedAt_) markInitialized();
    if (initialized_) {
        for (auto& [id, l] : loading_) {
            if (!l.ready && l.readyAt && clock_ >= *l.readyAt) setPlacementReady(id, true);
        }
    }
    if (!showing_.empty()) {
        const AdsPlacement& p = settings_.placements.at(showing_);
        if (clock_ - showStartedAt_ >= p.length) finish(resultAtEnd(p));
    }
}

// A refused show still ends with Finished, so a game waiting for the outcome is not left hanging.
// The error carries no placement; the second event names it.
void LocalAdsProvider::fail(const std::string& placementId, const std::string& why) {
    post({AdsEvent::Kind::Error, {}, why, ShowResult::Failed});
    post({AdsEvent::Kind::Finished, placementId, {}, ShowResult::Failed});
}

void LocalAdsProvider::show(const std::string& placementId) {
    auto placement = settings_.placements.find(placementId);
    if (!initialized_) return fail(placementId, "ads are not initialised");
    // This test must come before the next one, which reads through the iterator.
    if (placement == settings_.placements.end()) return fail(placementId, "no placement '" + placementId + "'");
    if (!placement->second.fullScreen()) return fail(placementId, "'" + placementId + "' is a banner placement");
    if (!isReady(placementId)) return fail(placementId, "'" + placementId + "' is not ready");
    if (!showing_.empty()) return fail(placementId, "another advert is on screen");
    showing_ = placementId;
    showStartedAt_ = clock_;
    ++shows_[placementId];
    Log::info(std::string("ads (") + name() + "): " + placementId + " started");
    // No due time is set yet, so the placement doesn't load while its advert runs; finish() starts
    // that wait.
    loading_[placementId].ready = false;
    post({AdsEvent::Kind::Started, placementId, {}, ShowResult::Finished});
}

void LocalAdsProvider::reload(const std::string& placementId) {
    loading_[placementId].readyAt = clock_ + settings_.placements.at(placementId).readyAfter;
}

void LocalAdsProvider::finish(ShowResult result) {
    // The name is copied because the reload, the log line and the event need it after `showing_`
    // is cleared.
    const std::string done = showing_;
    showing_.clear();
    reload(done);
    Log::info(std::string("ads (") + name() + "): " + done + " ended, " + showResultName(result));
    post({AdsEvent::Kind::Finished, done, {}, result});
}

void LocalAdsProvider::skip() {
    if (showing_.empty()) return;
    const AdsPlacement& p = settings_.placements.at(showing_);
    // With skippableAfter 5 and a start at 10, requests are ignored until the clock reaches 15.
    if (p.skippableAfter && clock_ - showStartedAt_ >= *p.skippableAfter) finish(ShowResult::Skipped);
}

// A refusal posts only an error, with no Finished event, and leaves the current banner up.
// Readiness is not required here, unlike in show().
void LocalAdsProvider::showBanner(const std::string& placementId) {
    auto placement = settings_.placements.find(placementId);
    if (!initialized_ || placement == settings_.placements.end() || placement->second.fullScreen()) {
        post({AdsEvent::Kind::Error, {}, "cannot show the banner '" + placementId + "'", ShowResult::Failed});
        return;
    }
    // Asking for the banner already shown keeps its start time, so its turns don't begin again.
    if (banner_ != placementId) {
        Log::info(std::string("ads (") + name() + "): banner " + placementId + " shown");
        bannerShownAt_ = clock_;
    }
    banner_ = placementId;
}

AdsScreen LocalAdsProvider::screen() const {
    AdsScreen s;
    s.bannerPlacement = banner_;
    s.bannerPosition = bannerPosition_;
    s.fullScreenPlacement = showing_;
    if (!banner_.empty()) {
        const float refresh = settings_.placements.at(banner_).refreshAfter;
        // With a refresh of 30, a banner shown at 10 is on creative 2 at clock 75, as 65 / 30 is
        // cut to 2. The test also prevents a division by zero.
        if (refresh > 0.0f) s.bannerCreative = static_cast<int>((clock_ - bannerShownAt_) / refresh);
    }
    if (!showing_.empty()) {
        const AdsPlacement& p = settings_.placements.at(showing_);
        const double elapsed = clock_ - showStartedAt_;
        s.secondsLeft = static_cast<float>(p.length - elapsed);
        s.skippable = p.skippableAfter && elapsed >= *p.skippableAfter;
        // show() has already counted the current advert, so the first show gives 0.
        s.fullScreenCreative = shows_.at(showing_) - 1;
    }
    return s;
}

} // namespace platform
