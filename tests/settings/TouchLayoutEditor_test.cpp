// The layout editor driven by pointer lines, as a finger would: dragging a control moves it,
// dragging its corner resizes it but never below 9 mm, the rectangle is stored and the next
// run of the level places the control there, and reset gives the preset back. Sizes are
// millimetres of the screen: at twice the density a control is twice the pixels.
#include "input/TouchLayout.h"
#include "platform/input/display.h"
#include "platform/services/settings.h"
#include "platform/ui/rect_transform.h"
#include "tests/input/level_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace level_run;

namespace {

namespace fs = std::filesystem;

class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velocore_editor_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Settings::openIn(dir);
        Settings::SetString("Bike", "SportBike");
    }
    void TearDown() override {
        Display::overrideDpi(std::nullopt);
        Settings::useMemory();
        fs::remove_all(dir);
    }
    static Rect pixels(LevelRun& run, const char* control) {
        return run.scene().Find("MobileControls")->transform().Find(control)->gameObject().GetComponent<RectTransform>()->pixelRect();
    }
    static TouchLayout& layout(LevelRun& run) { return *run.scene().FindObjectOfType<TouchLayout>(); }

    fs::path dir;
};

constexpr float pxPerMm = 160.0f / 25.4f; // the headless display: 160 dpi

TEST_F(Editor, DragMovesResizeStopsAtNineMillimetresTheNextRunLoadsItResetRestores) {
    Rect preset;
    {
        // Button_X at 1280 x 720: x 1156..1252, y 250..346 (its centre 1204, 298).
        LevelRun run("kestra_JS_mobile", "0.2 call Settings SettingsPage.OpenEditor\n"
                                         "0.5 pointer down 0 1204 298\n"
                                         "0.6 pointer move 0 1104 348\n"
                                         "0.7 pointer move 0 1004 398\n"
                                         "0.8 pointer up 0 1004 398\n"
                                         // its upper-right corner is now at (1052, 446): pull it far in
                                         "1.0 pointer down 1 1052 446\n"
                                         "1.1 pointer move 1 970 360\n"
                                         "1.2 pointer up 1 970 360\n"
                                         "1.5 call Settings SettingsPage.CloseEditor\n");
        run.runUntil(0.4);
        preset = pixels(run, "Button_X");
        EXPECT_NEAR(preset.x, 1156.0f, 0.01f);
        EXPECT_NEAR(preset.y, 250.0f, 0.01f);
        run.runUntil(0.9);
        const Rect moved = pixels(run, "Button_X");
        EXPECT_NEAR(moved.x, preset.x - 200.0f, 0.5f);
        EXPECT_NEAR(moved.y, preset.y + 100.0f, 0.5f);
        EXPECT_NEAR(moved.width, 96.0f, 0.5f) << "a move keeps the size";
        EXPECT_EQ(run.hub().Vertical, 0.0f) << "the editor takes the touches, not the bike";
        run.runUntil(1.3);
        const Rect small = pixels(run, "Button_X");
        EXPECT_NEAR(small.width, 9.0f * pxPerMm, 0.5f) << "no smaller than 9 mm";
        EXPECT_NEAR(small.height, 9.0f * pxPerMm, 0.5f);
        EXPECT_NEAR(small.x, moved.x, 0.5f) << "the lower-left corner stays";
        const std::string stored = Settings::GetString("TouchLayout.default.1280x720");
        EXPECT_NE(stored.find("Button_X "), std::string::npos) << stored;
        EXPECT_EQ(stored.find("JoyRight"), std::string::npos) << "untouched controls are not stored";
    }
    Settings::openIn(dir); // the file, read again as the next start of the game would
    {
        LevelRun run("kestra_JS_mobile", "0.5 call Settings SettingsPage.ResetLayout\n");
        run.runUntil(0.3);
        const Rect loaded = pixels(run, "Button_X");
        EXPECT_NEAR(loaded.x, preset.x - 200.0f, 0.5f);
        EXPECT_NEAR(loaded.width, 9.0f * pxPerMm, 0.5f);
        run.runUntil(0.7);
        const Rect reset = pixels(run, "Button_X");
        EXPECT_NEAR(reset.x, preset.x, 0.01f);
        EXPECT_NEAR(reset.width, preset.width, 0.01f);
        EXPECT_FALSE(Settings::HasKey("TouchLayout.default.1280x720"));
    }
}

TEST_F(Editor, ControlsKeepTheirMillimetresAtAnyDensityAndThePresetsDiffer) {
    Display::overrideDpi(320.0f);
    LevelRun run("kestra_JS_mobile", "", 2400, 1080);
    run.runUntil(0.2);
    const Rect x = pixels(run, "Button_X");
    EXPECT_NEAR(x.width, 2.0f * 96.0f, 0.5f) << "96 units at 160 dpi: 15.2 mm, twice the pixels at 320";
    const Rect r = *layout(run).rectOf("Button_X");
    EXPECT_NEAR(r.width, 96.0f * 25.4f / 160.0f, 0.01f);
    // The split preset: steer buttons on the left, throttle and brake on the right, no right stick.
    layout(run).UsePreset("split");
    run.frame();
    EXPECT_FALSE(run.scene().Find("MobileControls")->transform().Find("JoyRight")->gameObject().activeSelf());
    const Rect left = pixels(run, "Steer_Left"), gas = pixels(run, "Throttle");
    EXPECT_LT(left.xMax(), 1200.0f);
    EXPECT_GT(gas.x, 1200.0f);
    EXPECT_NEAR(gas.height, 24.0f * 320.0f / 25.4f, 0.5f);
    // Out of the gauges' corner (from 0.7 of the width, below 0.3 of the height).
    for (const char* name : {"Throttle", "Brake", "Button_X", "Button_rev", "Button_E"}) {
        const Rect p = pixels(run, name);
        EXPECT_FALSE(p.xMax() > 0.7f * 2400.0f && p.y < 0.3f * 1080.0f) << name;
    }
    // Its edits are its own: a moved split control leaves the default preset alone.
    layout(run).place("Throttle", {100.0f, 30.0f, 20.0f, 20.0f});
    layout(run).storeEdits();
    EXPECT_TRUE(Settings::HasKey("TouchLayout.split.2400x1080"));
    EXPECT_FALSE(Settings::HasKey("TouchLayout.default.2400x1080"));
}

TEST_F(Editor, TheSplitPedalsDriveTheHubWhileHeld) {
    Settings::SetString("TouchLayout", "split");
    LevelRun run("kestra_JS_mobile", "");
    run.runUntil(0.2);
    const Vector2 gas = pixels(run, "Throttle").center(), left = pixels(run, "Steer_Left").center();
    LevelRun ride("kestra_JS_mobile", "0.5 pointer down 0 " + std::to_string(gas.x) + " " + std::to_string(gas.y) +
                                          "\n1.0 pointer down 1 " + std::to_string(left.x) + " " +
                                          std::to_string(left.y) + "\n1.5 pointer up 1 0 0\n2.0 pointer up 0 0 0\n");
    ride.runUntil(0.8);
    EXPECT_EQ(ride.hub().Vertical, 1.0f);
    EXPECT_EQ(ride.hub().Horizontal, 0.0f);
    ride.runUntil(1.2);
    EXPECT_EQ(ride.hub().Horizontal, -1.0f);
    EXPECT_EQ(ride.hub().Vertical, 1.0f) << "two thumbs at once";
    ride.runUntil(1.7);
    EXPECT_EQ(ride.hub().Horizontal, 0.0f);
    EXPECT_EQ(ride.hub().Vertical, 1.0f) << "letting go of the steer button leaves the throttle";
    ride.runUntil(2.2);
    EXPECT_EQ(ride.hub().Vertical, 0.0f);
}

} // namespace
