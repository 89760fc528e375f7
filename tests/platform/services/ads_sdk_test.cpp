// The ads SDK boundary and our local ads service: when events arrive, how placements
// load, run, skip and reload, and how bad ads settings are refused.
#include "platform/core/content_error.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/services/ads/local_ads_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Runs the static AdsSdk on a LocalAdsProvider with hand-fed time and compares what a listener
// heard. The fixture installs a new provider and its journal; a test then calls initialize, show
// or showBanner and moves the clock through advance, which also delivers the queued events.
// Journal turns each callback into one line of text, so a whole run compares as an ordered list,
// while the state of the screen is read from the local provider. The last test needs no provider:
// it feeds bad JSON to AdsSettings::read and checks the ContentError.
struct Journal : AdsListener {
    std::vector<std::string> events;
    void onAdsReady(const std::string& p) override { events.push_back("ready " + p); }
    void onAdsError(const std::string&) override { events.push_back("error"); }
    void onAdsStarted(const std::string& p) override { events.push_back("started " + p); }
    void onAdsFinished(const std::string& p, ShowResult r) override {
        events.push_back(std::string("finished ") + p + " " + showResultName(r));
    }
};

// Delays add up: initialisation takes 1 s and "vid" loads 2 s after that, so it is ready 3 s after
// initialize. That is why several tests first step 3.1 s.
AdsSettings service() {
    return AdsSettings::read(Json::parse(R"({"ads": {
        "gameId": "7654321", "initializeAfter": 1, "defaultPlacement": "inter",
        "placements": {
          "vid":   {"kind": "video", "readyAfter": 2, "length": 10, "skippableAfter": 5},
          "inter": {"kind": "interstitial", "readyAfter": 0, "length": 3},
          "strip": {"kind": "banner", "readyAfter": 0, "refreshAfter": 30}}}})"),
                             "product.json");
}

class AdsService : public ::testing::Test {
protected:
    AdsService() {
        auto p = std::make_unique<LocalAdsProvider>(service());
        // Taken before the move, which leaves p empty. The SDK owns the provider from then on, and
        // this pointer only looks at it.
        local = p.get();
        AdsSdk::useProvider(std::move(p));
        AdsSdk::addListener(journal);
    }
    // The SDK is static and outlives the fixture, so the journal must be taken off before it is
    // destroyed.
    ~AdsService() override { AdsSdk::removeListener(journal); }
    // With 0.0 no time passes, but events queued by an earlier show or skip are still delivered.
    void advance(double s) {
        AdsSdk::advance(s);
        AdsSdk::deliverEvents();
    }

    LocalAdsProvider* local;
    Journal journal;
};

} // namespace

TEST_F(AdsService, InitialisesAfterItsDelayOnceHoweverOftenItIsAskedAndLoadsEachPlacementLater) {
    AdsSdk::initialize("7654321", false);
    advance(0.5);
    AdsSdk::initialize("7654321", false); // every scene does
    EXPECT_FALSE(AdsSdk::isInitialized());
    // 0.5 + 0.6 = 1.1 s passes the 1 s delay only if the second initialize did not restart the
    // clock.
    advance(0.6);
    EXPECT_TRUE(AdsSdk::isInitialized());
    EXPECT_TRUE(AdsSdk::isReady()) << "the default placement loads at once";
    EXPECT_FALSE(AdsSdk::isReady("vid"));
    advance(2.0);
    EXPECT_TRUE(AdsSdk::isReady("vid"));
    EXPECT_FALSE(AdsSdk::isReady("Vid")) << "placement identifiers are exact";
    EXPECT_EQ(local->initializeCalls(), 2);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ready inter", "ready strip", "ready vid"}));
}

TEST_F(AdsService, EventsArriveBetweenFramesNeverInsideTheCall) {
    AdsSdk::show("inter"); // not initialised: fails
    EXPECT_TRUE(journal.events.empty()) << "nothing is delivered from inside show";
    AdsSdk::deliverEvents();
    // A refused show still ends with a "finished" event, so code waiting for the advert to end is
    // not left hanging.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"error", "finished inter failed"}));
}

TEST_F(AdsService, AFullScreenAdvertCountsDownOffersTheSkipWhenAllowedAndLoadsAgainAfterwards) {
    AdsSdk::initialize("7654321", false);
    advance(3.1);
    AdsSdk::show("vid");
    advance(0.0);
    EXPECT_TRUE(local->screen().covering());
    advance(4.0);
    EXPECT_FALSE(local->screen().skippable);
    local->skip(); // too early: ignored
    advance(0.0);
    EXPECT_TRUE(local->screen().covering());
    // 4 of the 10 seconds have run. The ignored skip must not have changed the count.
    EXPECT_NEAR(local->screen().secondsLeft, 6.0f, 1e-4f);
    advance(1.5);
    EXPECT_TRUE(local->screen().skippable);
    local->skip();
    advance(0.0);
    EXPECT_FALSE(local->screen().covering());
    EXPECT_EQ(journal.events.back(), "finished vid skipped");
    EXPECT_FALSE(AdsSdk::isReady("vid")) << "reloading";
    // The 2 s load delay counts again from the end of the show.
    advance(2.0);
    EXPECT_TRUE(AdsSdk::isReady("vid"));

    AdsSdk::show("inter"); // cannot be skipped: runs its 3 s
    local->skip();
    advance(2.9);
    EXPECT_TRUE(local->screen().covering());
    advance(0.2);
    EXPECT_EQ(journal.events.back(), "finished inter finished");
}

TEST_F(AdsService, ABannerOrASecondAdvertCannotBeShownFullScreen) {
    AdsSdk::initialize("7654321", false);
    advance(3.1);
    AdsSdk::show("strip");
    AdsSdk::show("inter");
    AdsSdk::show("vid"); // the interstitial is still up
    advance(0.0);
    // The first three entries come from the 3.1 s step. "vid" was ready, so it fails only because
    // "inter" is already up.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ready inter", "ready strip", "ready vid", "error",
                                                        "finished strip failed", "started inter", "error",
                                                        "finished vid failed"}));
    AdsSdk::setBannerPosition(BannerPosition::TopCenter);
    AdsSdk::showBanner("strip");
    EXPECT_EQ(local->screen().bannerPlacement, "strip");
}

TEST_F(AdsService, TheBannerTurnsToTheNextAdvertAndEachShowOfAPlacementIsItsNextAdvert) {
    AdsSdk::initialize("7654321", false);
    advance(3.1);
    AdsSdk::showBanner("strip");
    EXPECT_EQ(local->screen().bannerCreative, 0);
    advance(29.9);
    // 29.9 + 0.2 = 30.1 s passes the 30 s refresh; a restarted clock would stand at 0.2 s and
    // still show advert 0.
    AdsSdk::showBanner("strip"); // asked again by the next scene: keeps its clock
    EXPECT_EQ(local->screen().bannerCreative, 0);
    advance(0.2);
    EXPECT_EQ(local->screen().bannerCreative, 1);
    // One long step must count every refresh inside it: 90.1 s / 30 s gives advert 3.
    advance(60.0);
    EXPECT_EQ(local->screen().bannerCreative, 3);

    for (int show = 0; show < 2; ++show) {
        advance(0.0); // loaded again
        AdsSdk::show("inter");
        advance(0.0);
        EXPECT_TRUE(local->screen().covering());
        EXPECT_EQ(local->screen().fullScreenCreative, show);
        advance(3.1);
        EXPECT_FALSE(local->screen().covering());
    }
}

TEST(AdsSettings, BadSettingsAreRefusedWithTheirPath) {
    struct Case {
        const char* json;
        const char* path;
    };
    // Each path points at the offending value itself, inside its placement where there is one.
    for (const Case c : {Case{R"({"ads": {"gameId": "12345"}})", "/ads/gameId"},
                         Case{R"({"ads": {"gameId": 1234567}})", "/ads/gameId"},
                         Case{R"({"ads": {"provider": "network"}})", "/ads/provider"},
                         Case{R"({"ads": {"placements": {"v": {"kind": "popup"}}}})", "/ads/placements/v/kind"},
                         Case{R"({"ads": {"placements": {"v": {"length": -1}}}})", "/ads/placements/v/length"},
                         Case{R"({"ads": {"initializeAfter": 1e300}})", "/ads/initializeAfter"},
                         // Not a text: must be a content error, not the JSON library's type error.
                         Case{R"({"ads": {"placements": {"v": {"kind": 3}}}})", "/ads/placements/v/kind"},
                         Case{R"({"ads": {"placements": {"v": {"kind": null}}}})", "/ads/placements/v/kind"},
                         // Near zero, the count of adverts shown so far overflows an int.
                         Case{R"({"ads": {"placements": {"b": {"kind": "banner", "refreshAfter": 1e-30}}}})",
                              "/ads/placements/b/refreshAfter"},
                         Case{R"({"ads": {"placements": {"b": {"kind": "banner", "refreshAfter": 0.5}}}})",
                              "/ads/placements/b/refreshAfter"}}) {
        SCOPED_TRACE(c.json);
        try {
            AdsSettings::read(Json::parse(c.json), "product.json");
            // Reached only if read returned normally. An exception of another type passes the
            // catch below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "product.json");
            EXPECT_EQ(e.jsonPath(), c.path);
        }
    }
}
