// Under a full-screen advert the game gets no input, and the skip gesture reaches the
// ads service only once the advert offers it.
#include "app/ads_input_gate.h"
#include "platform/input/scripted_input.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/services/ads/local_ads_provider.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AdsInputGate, HoldsEverythingBackUnderTheAdvertAndSkipsOnReturnOnceAllowed) {
    AdsSettings settings;
    settings.initializeAfter = 0.0f;
    AdsPlacement video;
    video.readyAfter = 0.0f;
    video.length = 10.0f;
    // The advert may be skipped from 2 s on but lasts 10 s, so when it is gone after 2.5 s only
    // the skip can have ended it.
    video.skippableAfter = 2.0f;
    settings.placements["vid"] = video;
    auto provider = std::make_unique<LocalAdsProvider>(settings);
    LocalAdsProvider& service = *provider;
    AdsSdk::useProvider(std::move(provider));
    AdsSdk::initialize("1234567", false);
    AdsSdk::advance(0.0);
    AdsSdk::show("vid");

    // UpArrow goes down at 0 s and is never released; it must reach the game as held once the
    // advert has gone.
    app::AdsInputGate gate(std::make_unique<ScriptedInput>(ScriptedInput::parse(
        "0 key down UpArrow\n1 key down Return\n1.5 key up Return\n3 key down Return\n", "gate script")));
    RawInputState state;
    for (double t : {0.0, 1.0, 1.5}) {
        // The advert's clock is moved separately from the script's: after polls at 0, 1 and 1.5 s
        // it stands at 1.0 s, so the first Return comes before the skip is offered.
        service.advance(t == 0.0 ? 0.0 : 0.5);
        gate.poll(t, state);
        EXPECT_FALSE(state.held(KeyCode::UpArrow)) << "at " << t << " s the game sees no key";
    }
    EXPECT_TRUE(service.screen().covering()) << "Return before the skip control appears does nothing";
    // Brings the advert to 2.5 s, past the 2 s limit, before the second Return is polled.
    service.advance(1.5);
    gate.poll(3.0, state);
    AdsSdk::deliverEvents();
    EXPECT_FALSE(service.screen().covering()) << "skipped";
    gate.poll(3.1, state);
    EXPECT_TRUE(state.held(KeyCode::UpArrow)) << "the held key reaches the game again";
    AdsSdk::useProvider(nullptr);
}
