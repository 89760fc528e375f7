// The level's adverts: the countdown, the timed video and its outcomes, the banner
// polling, pause, and the ad manager's listener lifetime, on the scripted ads service.
#include "ads/ADS_timer.h"
#include "ads/InGameAdManager.h"
#include "platform/services/ads/ads_module.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/services/ads/no_ads_provider.h"
#include "platform/services/ads/scripted_ads_provider.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// Sets up the three placements under the ids InGameAdManager itself uses, ready without delay. The
// two full-screen ones last 2 s, which is why the tests run 2.5 s to see one end.
AdsSettings scriptedSettings(float initializeAfter) {
    AdsSettings s;
    s.gameId = "1234567";
    s.initializeAfter = initializeAfter;
    s.defaultPlacement = InGameAdManager::interstitialPlacement;
    auto fullScreen = [](AdsPlacement::Kind kind) {
        AdsPlacement p;
        p.kind = kind;
        p.readyAfter = 0.0f;
        p.length = 2.0f;
        return p;
    };
    s.placements[InGameAdManager::videoPlacement] = fullScreen(AdsPlacement::Kind::Video);
    s.placements[InGameAdManager::interstitialPlacement] = fullScreen(AdsPlacement::Kind::Interstitial);
    AdsPlacement banner;
    banner.kind = AdsPlacement::Kind::Banner;
    banner.readyAfter = 0.0f;
    s.placements[InGameAdManager::bannerPlacement] = banner;
    return s;
}

// Runs a small level against the scripted ads service. The provider is reached through the static
// AdsSdk, so SetUp installs a fresh one for each test; buildLevel is called by the tests
// themselves, after any change of service.
class LevelAds : public ::testing::Test {
protected:
    void SetUp() override { useService(0.0f); }
    // One test also calls this by hand between its cases, so it empties the scene but leaves the
    // engine usable. The manager and timer pointers are stale afterwards until buildLevel sets
    // them again.
    void TearDown() override {
        if (Scene* s = engine.activeScene()) {
            for (GameObject* root : s->rootObjects()) s->DestroyImmediate(*root);
        }
    }

    // AdsSdk takes ownership; the raw pointer kept in service is good only until the next
    // useProvider.
    void useService(float initializeAfter) {
        auto provider = std::make_unique<ScriptedAdsProvider>(scriptedSettings(initializeAfter));
        service = provider.get();
        AdsSdk::useProvider(std::move(provider));
    }

    // The level as a scene has it: the ad manager, and the timer's object, switched on
    // once its fields are set.
    void buildLevel(int duration, bool withManager = true) {
        GameObject& managerObject = scene.CreateObject("AdManager");
        if (withManager) manager = &managerObject.AddComponent<InGameAdManager>();
        timerObject = &scene.CreateObject("ADS_timer");
        timerObject->SetActive(false);
        timer = &timerObject->AddComponent<ADS_timer>();
        timer->duration = duration;
        if (manager) timer->adManager = manager;
        if (manager) manager->timerADS = timerObject;
        timerObject->SetActive(true);
    }

    // Runs frames of 0.1 s for `seconds` of frame time.
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count, so 29.8 s gives 298 frames
        // even if the product lands just below 298.
        for (int i = 0, n = static_cast<int>(seconds * 10.0 + 0.5); i < n; ++i) engine.runFrame(0.1f);
    }
    long videosAsked() const {
        return std::count(service->shown.begin(), service->shown.end(), InGameAdManager::videoPlacement);
    }

    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("level");
    // The module is added while the fixture is being constructed, which needs engine to be
    // declared above it.
    EngineModule& ads = [this]() -> EngineModule& {
        engine.addModule(std::make_unique<AdsModule>());
        return *engine.modules().back();
    }();
    ScriptedAdsProvider* service = nullptr;
    InGameAdManager* manager = nullptr;
    GameObject* timerObject = nullptr;
    ADS_timer* timer = nullptr;
};

} // namespace

TEST_F(LevelAds, ThirtySecondsThenTheVideoThenThirtyAgainAfterItEnds) {
    buildLevel(30);
    run(29.8);
    EXPECT_EQ(videosAsked(), 0);
    EXPECT_TRUE(timer->isCountingDown);
    run(0.4);
    EXPECT_EQ(videosAsked(), 1) << "asked for 30 s after the level started";
    EXPECT_FALSE(timerObject->activeSelf()) << "the timer switches itself off while the video runs";
    run(2.5); // the video's 2 s, then the finished event at the end of a frame
    EXPECT_TRUE(timerObject->activeSelf());
    EXPECT_TRUE(timer->isCountingDown);
    EXPECT_EQ(timer->timeRemaining, 30 - 0) << "a fresh countdown from duration";
    // The first video is asked for at about 30 s and ends at about 32 s, so the second is due at
    // about 62 s; this run reaches 63.7 s.
    run(31.0);
    EXPECT_EQ(videosAsked(), 2);
}

// The countdown waits for a tick before it looks at the time left, so even a zero duration takes
// one second: nothing at 0.9 s, one request by 1.2 s.
TEST_F(LevelAds, DurationZeroAsksAfterTheFirstTickOneSecondIn) {
    buildLevel(0);
    run(0.9);
    EXPECT_EQ(videosAsked(), 0);
    run(0.3);
    EXPECT_EQ(videosAsked(), 1);
}

TEST_F(LevelAds, PauseHaltsTheCountdownAndTheBannerPolling) {
    useService(1.0f); // up 1 s of frame time after the first call, paused or not
    buildLevel(5);
    run(0.2);
    Time::setTimeScale(0.0f);
    // Frames go on but game time stands at 0.2 s. The service still comes up because its delay
    // counts frame time, while the poll and the countdown do not move.
    run(20.0);
    EXPECT_TRUE(AdsSdk::isInitialized());
    EXPECT_TRUE(service->bannersShown.empty()) << "the banner's poll waits in game time";
    EXPECT_EQ(timer->timeRemaining, 5) << "no tick while paused";
    Time::setTimeScale(1.0f);
    // Game time reaches 0.6 s, just past the first banner poll at 0.5 s.
    run(0.4);
    EXPECT_EQ(service->bannersShown.size(), 1u);
    run(4.2); // 4.8 s of game time in all
    EXPECT_EQ(videosAsked(), 0);
    run(0.4);
    EXPECT_EQ(videosAsked(), 1) << "resumed where it stood: 5 s of game time in all";
}

TEST_F(LevelAds, EachOutcomeOfTheTimedVideoRestartsTheCountdownAndOnlyAFailureWarns) {
    struct Case {
        ShowResult result;
        bool warns;
    };
    for (const Case c : {Case{ShowResult::Finished, false}, Case{ShowResult::Skipped, false},
                         Case{ShowResult::Failed, true}}) {
        SCOPED_TRACE(showResultName(c.result));
        // Removes the previous case's level first, so that a single manager and a single timer
        // answer to the new service.
        TearDown();
        useService(0.0f);
        service->setResult(InGameAdManager::videoPlacement, c.result);
        LogCapture log;
        buildLevel(1);
        run(1.2);
        ASSERT_EQ(videosAsked(), 1);
        EXPECT_FALSE(timerObject->activeSelf());
        // Stops at 3.7 s: the video ended at about 3 s, and the new one-second countdown is still
        // running, which the check of isCountingDown needs.
        run(2.5);
        EXPECT_TRUE(timerObject->activeSelf());
        EXPECT_TRUE(timer->isCountingDown);
        EXPECT_EQ(log.contains("The ad did not finish due to an error."), c.warns);
        EXPECT_EQ(log.count(LogLevel::Warning), c.warns ? 1 : 0);
    }
}

TEST_F(LevelAds, AFinishedInterstitialLeavesTheTimerAlone) {
    buildLevel(10);
    run(2.0);
    // Switched off by hand, so that anything turning the timer back on when the interstitial ends
    // would show.
    timerObject->SetActive(false);
    manager->ShowInterstitialAd();
    ASSERT_EQ(service->shown.back(), InGameAdManager::interstitialPlacement);
    run(2.5);
    EXPECT_FALSE(timerObject->activeSelf()) << "only the end of the timed video switches the timer on";
}

TEST_F(LevelAds, ASecondActivationDuringACountdownStartsNoSecondOne) {
    buildLevel(10);
    run(4.0);
    timerObject->SetActive(false);
    timerObject->SetActive(true);
    // A restarted countdown would read 10 here and ask only at 14 s; the run below passes 10 s,
    // from 9.8 to 10.2.
    EXPECT_EQ(timer->timeRemaining, 6) << "the running countdown goes on";
    run(5.8);
    EXPECT_EQ(videosAsked(), 0);
    run(0.4);
    EXPECT_EQ(videosAsked(), 1) << "asked once, at 10 s";
}

TEST_F(LevelAds, WithTheServiceNeverUpTheBannerKeepsPollingAndNothingIsReady) {
    AdsSdk::useProvider(std::make_unique<NoAdsProvider>());
    // The scripted provider went with the replacement above, so the pointer to it must not be used
    // any more.
    service = nullptr;
    LogCapture log;
    buildLevel(2);
    run(2.2);
    EXPECT_TRUE(log.contains("Rewarded video is not ready at the moment! Please try again later!"));
    manager->ShowInterstitialAd();
    EXPECT_TRUE(log.contains("Interstitial ad not ready at the moment! Please try again later!"));
    run(5.0);
    EXPECT_FALSE(timerObject->activeSelf()) << "a video that never started never ends: the timer stays off";
    EXPECT_FALSE(timer->isCountingDown);
    EXPECT_FALSE(AdsSdk::isInitialized());
}

TEST_F(LevelAds, TheBannerShowsAtThePollAfterTheServiceIsUp) {
    useService(1.2f);
    buildLevel(100);
    // Polls fall at 0.5, 1.0 and 1.5 s and the service is up at 1.2 s: nothing is shown at 1.4 s,
    // one banner at 2.0 s.
    run(1.4);
    EXPECT_TRUE(service->bannersShown.empty());
    run(0.6);
    ASSERT_EQ(service->bannersShown.size(), 1u) << "polled every 0.5 s, shown once";
    EXPECT_EQ(service->bannersShown[0], InGameAdManager::bannerPlacement);
    EXPECT_EQ(service->screen().bannerPosition, BannerPosition::TopCenter);
    run(2.0);
    EXPECT_EQ(service->bannersShown.size(), 1u);
}

TEST_F(LevelAds, AnAdManagerDestroyedWhileItsEventWaitsNeverReceivesIt) {
    buildLevel(1);
    run(1.2);
    ASSERT_EQ(videosAsked(), 1);
    // The video ends inside this frame's advance; the level reloads before the queue is delivered.
    service->advance(2.0);
    ASSERT_GT(AdsSdk::queuedEvents(), 0u);
    // Must come between the advance that queues the event and its delivery; otherwise the manager
    // would still be listening and would switch the timer on.
    scene.DestroyImmediate(manager->gameObject());
    AdsSdk::deliverEvents();
    EXPECT_FALSE(timerObject->activeSelf()) << "nobody switched the timer on: the listener had gone";
}

// The request at the end of the countdown finds no manager: one error is logged, the timer object
// stays active and no new countdown starts.
TEST_F(LevelAds, WithNoAdManagerTheCountdownEndsAndStaysOn) {
    buildLevel(1, false);
    LogCapture log;
    run(1.2);
    EXPECT_FALSE(timer->isCountingDown);
    EXPECT_TRUE(timerObject->activeSelf());
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "the missing reference is logged once";
}
