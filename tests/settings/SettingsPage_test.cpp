// The settings page's buttons write the documented keys (and show what they wrote), the page
// covers the pause panel while it shows, and binding an action takes the next key or button
// pressed, moving it off any other action; a second tap keeps the old binding.
#include "settings/SettingsPage.h"
#include "platform/services/settings.h"
#include "platform/ui/text.h"
#include "tests/input/level_run.h"

#include <gtest/gtest.h>

using namespace level_run;

namespace {

// Settings are reached through static calls, so they outlive the fixture. Each test therefore
// switches to the memory store at both ends, and the bike is chosen after the switch so that it
// lands in that store.
class Page : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::useMemory();
        Settings::SetString("Bike", "SportBike");
    }
    void TearDown() override { Settings::useMemory(); }
};

TEST_F(Page, EachButtonWritesItsKeyAndThePageShowsIt) {
    // One row is a button call repeated `times` times, then the string expected in the settings
    // and the text expected on the page.
    struct Case {
        const char* operation;
        const char* argument;
        int times;
        const char* key;
        const char* stored;
        const char* shown; // the page's "Value_KEY" text
    };
    // The rows run in this order in a single level and are checked only after the last one, so
    // rows sharing a key must agree on its final value: both FrameRate rows expect "display", and
    // the refused 45 has to come after the accepted choice.
    const Case cases[] = {
        {"Step", "MasterVolume-", 1, "MasterVolume", "0.9", "90 %"},
        {"Step", "EngineVolume-", 12, "EngineVolume", "0", "0 %"},         // held at the bottom
        {"Step", "EffectsVolume+", 1, "EffectsVolume", "1", "100 %"},      // and at the top
        {"Toggle", "TiltSteering", 1, "TiltSteering", "1", "ON"},
        {"Step", "TiltSensitivity+", 2, "TiltSensitivity", "1.5", "x1.50"},
        {"Step", "TiltDeadZone-", 1, "TiltDeadZone", "2", "2°"},
        {"Toggle", "Vibration", 1, "Vibration", "1", "ON"},               // the desktop starts off
        {"Step", "VibrationStrength-", 3, "VibrationStrength", "0.7", "70 %"},
        {"Step", "ControllerDeadZone+", 2, "ControllerDeadZone", "0.3", "30 %"},
        {"Choose", "TouchLayout=split", 1, "TouchLayout", "split", "SPLIT"},
        {"Choose", "FrameRate=display", 1, "FrameRate", "display", "DISPLAY"},
        {"Choose", "QualityLevel=2", 1, "QualityLevel", "2", "HIGH"},
        {"Choose", "FrameRate=45", 1, "FrameRate", "display", "DISPLAY"},   // not a choice: unchanged
    };
    std::string script = "0.2 call Menus PauseM.Pause\n0.2 call Settings SettingsPage.Open\n";
    // The time carries on across rows, so no two calls share a moment and the script stays in
    // order. The rows make 28 calls: MasterVolume at 0.5, EngineVolume from 0.55 to 1.10, and the
    // last at 1.85, which leaves t at about 1.9.
    double t = 0.5;
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i, t += 0.05)
            script += std::to_string(t) + " call Settings SettingsPage." + c.operation + " \"" + c.argument + "\"\n";
    }
    LevelRun run("kestra_JS", script);
    run.runUntil(t + 0.1);
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::GetString(c.key), c.stored) << c.operation << " " << c.argument;
    }
    for (const Case& c : cases) {
        bool found = false;
        // The value texts sit somewhere under the panel; find by name.
        std::vector<Transform*> stack{&run.scene().Find("Settings")->GetComponent<SettingsPage>()->panel->transform()};
        // A depth-first walk with its own stack, starting at the panel itself. It goes on after a
        // match, so every text of that name is compared; without `found`, a missing text would
        // pass unnoticed.
        while (!stack.empty()) {
            Transform* n = stack.back();
            stack.pop_back();
            if (n->gameObject().name() == std::string("Value_") + c.key) {
                EXPECT_EQ(n->gameObject().GetComponent<Text>()->text, c.shown) << c.key;
                found = true;
            }
            for (int i = 0; i < n->childCount(); ++i) stack.push_back(n->GetChild(i));
        }
        EXPECT_TRUE(found) << "the page shows " << c.key;
    }
    // Read from the running input module rather than from the settings, so storing the key alone
    // is not enough. The comparison is exact: a value off by one rounding step fails.
    EXPECT_EQ(run.engine.module<InputModule>()->input().bindings().deadZone(), 0.3f)
        << "the controller's dead zone applies at once";
}

TEST_F(Page, ThePageCoversThePausePanelAndGivesItBack) {
    LevelRun run("kestra_JS", "0.2 call Menus PauseM.Pause\n0.2 call Menus PanelSwitch.Open\n"
                              "0.5 call Settings SettingsPage.Open\n"
                              "0.8 call Settings SettingsPage.OpenBindings\n"
                              "1.0 call Settings SettingsPage.CloseBindings\n"
                              "1.2 call Settings SettingsPage.Close\n");
    // Looks for a root object first, then for the pause panel under its canvas. Any other name
    // that is not found counts as inactive, so a misspelt page would satisfy EXPECT_FALSE; the
    // EXPECT_TRUE checks on the same names guard against that.
    auto active = [&](const char* path) {
        GameObject* root = run.scene().Find(path);
        if (root) return root->activeInHierarchy();
        Transform* t = run.scene().Find("PauseCanvas")->transform().Find("PausePanel");
        return std::string(path) == "PausePanel" && t && t->gameObject().activeInHierarchy();
    };
    // Each stop falls between two script calls, here after those at 0.2 and before the one at 0.5,
    // so each check sees the result of one step.
    run.runUntil(0.4);
    EXPECT_TRUE(active("PausePanel"));
    run.runUntil(0.7);
    EXPECT_FALSE(active("PausePanel"));
    EXPECT_TRUE(active("SettingsPage"));
    run.runUntil(0.9);
    EXPECT_FALSE(active("SettingsPage"));
    EXPECT_TRUE(active("BindingsPage"));
    run.runUntil(1.1);
    EXPECT_TRUE(active("SettingsPage"));
    run.runUntil(1.4);
    EXPECT_FALSE(active("SettingsPage"));
    EXPECT_TRUE(active("PausePanel"));
}

TEST_F(Page, BindingTakesTheNextKeyOrButtonAndMovesItOffOtherActions) {
    LevelRun run("kestra_JS", "0.2 call Settings SettingsPage.Open\n"
                              "0.2 call Settings SettingsPage.OpenBindings\n"
                              "0.5 call Settings SettingsPage.Bind RearBrake\n"
                              "0.7 key down C\n0.8 key up C\n"               // reverse's key
                              "1.0 call Settings SettingsPage.Bind Throttle\n"
                              "1.2 call Settings SettingsPage.Bind Throttle\n" // a second tap keeps the old binding
                              "1.5 call Settings SettingsPage.CloseBindings\n"
                              "1.5 call Settings SettingsPage.Close\n"
                              "2.0 key down C\n");
    // Stops before C goes down at 0.7, while the page is still waiting for a key.
    run.runUntil(0.6);
    EXPECT_EQ(run.scene().Find("Settings")->GetComponent<SettingsPage>()->binding(), "RearBrake");
    run.runUntil(0.9);
    EXPECT_EQ(Settings::GetString("Binding.RearBrake"), "button:B,key:C") << "the key replaces the keys, the pad stays";
    EXPECT_EQ(Settings::GetString("Binding.Reverse"), "button:X") << "C left reverse";
    // No key is pressed between the two Throttle taps, so nothing may be written: the key stays
    // absent rather than holding a copy of the old binding.
    run.runUntil(1.4);
    EXPECT_FALSE(Settings::HasKey("Binding.Throttle"));
    EXPECT_FALSE(run.scene().Find("Settings")->GetComponent<SettingsPage>()->binding());
    // The pages close at 1.5, before C goes down again at 2.0. The script never releases it, so
    // the brake must still be on here.
    run.runUntil(2.3);
    EXPECT_TRUE(run.hub().rearBrakeOn) << "C holds the rear brake now";
    EXPECT_FALSE(run.hub().reverse);
}

} // namespace
