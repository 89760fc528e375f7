// Under a full-screen advert the level stands still: no game time passes and the bike does not
// ride on blind with its input withheld; after the advert it goes on from where it was.
#include "app/game_setup.h"
#include "bike/bikeTelemetry.h"
#include "bike/pro_bike5.h"
#include "platform/input/scripted_input.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/services/settings.h"
#include "ready_video_advert.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

using namespace platform;

TEST(AdsTimeHold, GameTimeAndTheBikeStandStillUnderAFullScreenAdvertAndGoOnAfterIt) {
    useReadyVideoAdvert("vid", 2.0f);

    Settings::useMemory();
    pro_bike5::isReverseOn = false;
    Engine engine;
    // Throttle held the whole time: under the advert the input is withheld, and a level left
    // running would coast on.
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("0 key down UpArrow", "ride")));
    engine.scenes().LoadScene("kestra_JS");
    auto run = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) engine.runFrame(1.0f / 60.0f);
    };
    auto bike = [&] {
        BikeTelemetry t;
        EXPECT_TRUE(readBikeTelemetry(*engine.activeScene(), t));
        return t;
    };
    run(4.0);
    ASSERT_GT(bike().bikeSpeed, 40.0f) << "riding when the advert comes";
    AdsSdk::show("vid");
    run(0.1); // the advert covers the game from the frame after it shows
    const double heldAt = engine.time().time;
    const long long stepsAt = engine.time().fixedStepCount;
    const BikeTelemetry before = bike();
    run(1.5);
    EXPECT_EQ(engine.time().time, heldAt) << "no game time under the advert";
    EXPECT_EQ(engine.time().fixedStepCount, stepsAt);
    EXPECT_EQ(bike().position, before.position) << "the bike does not ride on blind";
    EXPECT_EQ(bike().bikeSpeed, before.bikeSpeed);
    EXPECT_EQ(engine.time().timeScale, 1.0f) << "the game's own time scale is left alone";
    run(1.0); // the advert ended at 2 s
    EXPECT_GT(engine.time().time, heldAt + 0.5) << "time runs again after the advert";
    EXPECT_GT(glm::distance(bike().position, before.position), 5.0f) << "and the ride goes on";
    AdsSdk::useProvider(nullptr);
    Settings::useMemory();
}
