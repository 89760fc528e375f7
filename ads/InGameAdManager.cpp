/*
 * Connects a level to the ads SDK. Start subscribes before it initialises the SDK, the show
 * methods ask for readiness first and only log when there is no advert, and onAdsFinished switches
 * the timer's object back on. ADS_timer calls ShowTheVid and then switches itself off, so the
 * finish callback is what begins the next countdown.
 */
#include "ads/InGameAdManager.h"

#include "platform/services/ads/ads_sdk.h"

VELOCORE_REGISTER(InGameAdManager)
void InGameAdManager::reflect(platform::TypeBuilder<InGameAdManager>& t) {
    t.field("timerADS", &InGameAdManager::timerADS);
    t.operation("ShowInterstitialAd", &InGameAdManager::ShowInterstitialAd);
    t.operation("ShowTheVid", &InGameAdManager::ShowTheVid);
}

using platform::AdsSdk;

void InGameAdManager::Start() {
    AdsSdk::addListener(*this);
    listening_ = true;
    AdsSdk::initialize(AdsSdk::settings().gameId, AdsSdk::settings().testMode);
    StartCoroutine(AdsSdk::bannerRoutine(bannerPlacement));
}

void InGameAdManager::OnDestroy() {
    // The flag keeps an object destroyed before its Start from removing a listener that was not
    // added.
    if (listening_) AdsSdk::removeListener(*this);
    listening_ = false;
}

void InGameAdManager::ShowInterstitialAd() {
    if (AdsSdk::isReady()) {
        AdsSdk::show(interstitialPlacement);
    } else {
        platform::Log::info("Interstitial ad not ready at the moment! Please try again later!");
    }
}

void InGameAdManager::ShowTheVid() {
    if (AdsSdk::isReady(videoPlacement)) {
        AdsSdk::show(videoPlacement);
    } else {
        platform::Log::info("Rewarded video is not ready at the moment! Please try again later!");
    }
}

void InGameAdManager::onAdsFinished(const std::string& placementId, platform::ShowResult result) {
    // Only the timed video restarts the countdown; the loading video, the interstitial and
    // the banners are none of this component's business.
    if (placementId != videoPlacement) return;
    // Switching the object on runs ADS_timer::OnEnable, which refills timeRemaining from duration.
    timerADS->SetActive(true);
    if (result == platform::ShowResult::Failed) platform::Log::warning("The ad did not finish due to an error.");
}
