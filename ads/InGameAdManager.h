// InGameAdManager: the adverts of a riding level. Before its first frame it listens to
// the ads SDK, initialises it and starts the in-game banner; it offers the interstitial
// (bound by the scene) and the timed video (asked for by ADS_timer), and switches the
// level's ad timer on again when the timed video is over, whatever its outcome.
#pragma once

#include "platform/core/core.h"
#include "platform/services/ads/ads_listener.h"

#include <string>

class InGameAdManager : public platform::Behaviour, public platform::AdsListener {
    VELOCORE_COMPONENT(InGameAdManager)
public:
    static constexpr const char* bannerPlacement = "Game_Banner_Varnolethra";
    static constexpr const char* interstitialPlacement = "Start_Int_Varnolethra";
    static constexpr const char* videoPlacement = "Timing_Vid_Varno_lethra";

    // The object that carries the level's ADS_timer.
    platform::Ref<platform::GameObject> timerADS;

    void Start() override;
    void OnDestroy() override;

    virtual void ShowInterstitialAd();
    virtual void ShowTheVid();

    void onAdsFinished(const std::string& placementId, platform::ShowResult result) override;

private:
    bool listening_ = false;
};
