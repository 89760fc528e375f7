// Between levels: a level change from the level panel is where the interstitial advert shows
// (the next level loads under it and stands still until it is gone), and a bike off the edge of
// a level's ground restarts the level instead of falling for ever.
#include "app/game_setup.h"
#include "bike/pro_bike5.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/services/ads/ads_settings.h"
#include "platform/services/settings.h"
#include "platform/ui/button.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(LevelChange, ThePanelsLevelButtonShowsTheInterstitialAndTheNextLevelWaitsUnderIt) {
    Settings::useMemory();
    pro_bike5::isReverseOn = false;
    Engine engine;
    AdsSettings settings = AdsSettings::load(engine.scenes().contentDir() / "product.json");
    AdsSdk::useProvider(settings.makeProvider("local"));
    AdsSdk::setSettings(std::move(settings));
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
    engine.scenes().LoadScene("kestra_JS");
    auto run = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) engine.runFrame(1.0f / 60.0f);
    };
    run(4.0); // the ads service is up and the interstitial loaded
    ASSERT_FALSE(AdsSdk::provider().screen().covering());

    // The panel the level zone opens, and its button for the motocross park.
    GameObject* canvas = nullptr;
    for (const auto& o : engine.activeScene()->objects()) {
        if (o && o->name() == "LevelCanvas") canvas = o.get();
    }
    ASSERT_NE(canvas, nullptr);
    canvas->SetActive(true);
    const Transform* button = nullptr;
    for (const auto& o : engine.activeScene()->objects()) {
        if (o && o->name().starts_with("Level_") && o->activeInHierarchy() && o->GetComponent<Button>()) {
            button = &o->transform();
            break;
        }
    }
    ASSERT_NE(button, nullptr);
    const std::string from = engine.activeScene()->name();
    button->gameObject().GetComponent<Button>()->Click();
    run(0.5);
    EXPECT_NE(engine.activeScene()->name(), from) << "the level changed";
    EXPECT_TRUE(AdsSdk::provider().screen().covering()) << "with the interstitial over it";
    const double heldAt = engine.time().time;
    run(1.0);
    EXPECT_EQ(engine.time().time, heldAt) << "the new level waits under the advert";
    AdsSdk::useProvider(nullptr);
    Settings::useMemory();
}

TEST(FallOut, ABikeOffTheEdgeOfTheProvingGroundIsPutBack) {
    {
        const char* level = "proving_ground";
        Settings::useMemory();
        pro_bike5::isReverseOn = false;
        Engine engine;
        app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
        engine.scenes().LoadScene(level);
        auto run = [&](double seconds) {
            for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) engine.runFrame(1.0f / 60.0f);
        };
        run(1.0);
        pro_bike5* bike = engine.activeScene()->FindObjectOfType<pro_bike5>();
        ASSERT_NE(bike, nullptr);
        // Beside the ground, which ends at x 150.
        bike->transform().setPosition({300.0f, 5.0f, 500.0f});
        run(6.0);
        bike = engine.activeScene()->FindObjectOfType<pro_bike5>();
        ASSERT_NE(bike, nullptr);
        EXPECT_GT(bike->transform().position().y, -40.0f) << "still falling";
        EXPECT_LT(glm::length(bike->transform().position() - Vector3(0.0f, 0.0f, 0.0f)), 100.0f)
            << "back at the start of the level";
    }
    Settings::useMemory();
}
