// The screens as a player meets them in the real levels, driven by input scripts: the keys
// page while L is held (its line breaks kept, taps going through to the pause button), the
// ESP and reverse state on the HUD line and the touch buttons, the crash prompt, the active
// graphics level on the pause panel, the fade when the bike leaves the level, and no zone
// prompt on a level's main straight ridden flat out.
#include "app/game_setup.h"
#include "bike/pro_bike5.h"
#include "camera/camSwitcher.h"
#include "flow/PanelSwitch.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/services/application.h"
#include "platform/services/quality_settings.h"
#include "platform/services/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// A riding level with the script's input, one frame at a time.
struct Level {
    Level(const std::string& scene, const std::string& bike, const std::string& script) {
        Settings::useMemory();
        Settings::SetString("Bike", bike);
        Log::setEcho(false);
        Application::clearQuit();
        pro_bike5::isReverseOn = false;
        app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, "test")));
        engine.scenes().LoadScene(scene);
        until(1.0 / 60.0); // the load finishes in the first frame
    }
    ~Level() {
        Settings::useMemory();
        Log::setEcho(true);
        pro_bike5::isReverseOn = false;
    }
    // Runs until game time `t` of the frame clock, calling `each` after every frame.
    void until(double t, const std::function<void()>& each = {}) {
        while (clock < t - 1e-9) {
            engine.runFrame(1.0f / 60.0f);
            clock += 1.0 / 60.0;
            if (each) each();
        }
    }
    GameObject& object(const std::string& path) {
        const auto slash = path.find('/');
        for (GameObject* root : engine.activeScene()->rootObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return *root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
        }
        throw std::runtime_error("no object " + path);
    }
    std::string hudLine() { return object("Hud/Hint").GetComponent<Text>()->text; }

    Engine engine;
    double clock = 0.0;
};

} // namespace

TEST(KeysPage, ShownWhileLIsHeldWithItsLinesAndTapsGoThroughToTheControls) {
    // 1280 x 720: the pause button's centre at (1022, 654).
    Level level("kestra_JS", "SportBike", R"(
        1.0 key down L
        1.5 pointer down 0 1022 654
        1.55 pointer up 0 1022 654
        2.0 key up L
    )");
    level.until(1.2);
    GameObject& page = level.object("ControlsPage");
    EXPECT_TRUE(page.activeSelf());
    EXPECT_FALSE(level.object("Hud").activeSelf());
    const Text& keys = *level.object("ControlsPage/Panel/Keys").GetComponent<Text>();
    EXPECT_GE(std::count(keys.text.begin(), keys.text.end(), '\n'), 4) << "one line per group of keys";
    const Text::Placed placed = keys.placed();
    const Rect box = level.object("ControlsPage/Panel/Keys").GetComponent<RectTransform>()->pixelRect();
    EXPECT_GE(placed.bounds.x, box.x);
    EXPECT_LE(placed.bounds.xMax(), box.xMax() + 0.5f) << "the lines stay inside the page";
    EXPECT_GT(placed.bounds.height, 4.0f * static_cast<float>(placed.pixelSize)) << "on several lines, not one";

    // The tap on the pause button, under the page's dim, pauses the game.
    level.until(1.7);
    EXPECT_TRUE(level.object("PauseCanvas/PausePanel").activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // Letting go of L closes the page and brings the HUD back.
    level.until(2.2);
    EXPECT_FALSE(page.activeSelf());
    EXPECT_TRUE(level.object("Hud").activeSelf());
}

TEST(RideStatusOnScreen, StabilityModeAndReverseShowOnTheHudLineAndTheTouchButtons) {
    // The touch circuit with the keyboard: Z switches stability mode on, C asks for reverse
    // at a standstill; then a finger on ESP switches stability mode off again.
    Level level("kestra_JS_mobile", "SportBike", R"(
        1.0 key down Z
        1.1 key up Z
        1.5 key down C
        1.6 key up C
        2.5 pointer down 0 1204 440
        2.55 pointer up 0 1204 440
    )");
    level.until(0.9);
    const Image& esp = *level.object("MobileControls/Button_E").GetComponent<Image>();
    const Image& rev = *level.object("MobileControls/Button_rev").GetComponent<Image>();
    const Vector4 off = esp.color;
    EXPECT_NE(level.hudLine().find("ESP OFF"), std::string::npos) << level.hudLine();
    EXPECT_NE(level.hudLine().find("REVERSE OFF"), std::string::npos) << level.hudLine();

    level.until(2.0);
    EXPECT_TRUE(pro_bike5::isReverseOn);
    EXPECT_NE(level.hudLine().find("ESP ON (Z)"), std::string::npos) << "keys moved last: " << level.hudLine();
    EXPECT_NE(level.hudLine().find("REVERSE ON (C)"), std::string::npos) << level.hudLine();
    EXPECT_NE(esp.color, off) << "the ESP button is lit";
    EXPECT_NE(rev.color, off) << "the REVERSE button is lit";

    level.until(2.8);
    EXPECT_EQ(esp.color, off) << "tapped off";
    EXPECT_NE(level.hudLine().find("ESP OFF"), std::string::npos) << level.hudLine();
    EXPECT_EQ(level.hudLine().find("(Z)"), std::string::npos) << "a finger moved last: no keys on the line";
}

TEST(RideStatusOnScreen, ACrashBringsThePromptThatSaysHowToRestart) {
    // Up to speed, then leaning and steering hard left throws the bike down (about 3.5 s);
    // R, held, puts it back on its wheels.
    Level level("kestra_JS", "SportBike", R"(
        0.5 key down UpArrow
        3.0 key down Q
        3.0 key down LeftArrow
        4.5 key up UpArrow
        4.5 key up Q
        4.5 key up LeftArrow
        6.0 key down R
        6.3 key up R
    )");
    GameObject& prompt = level.object("StatusCanvas/CrashPrompt");
    int crashedFrames = 0, promptWhileCrashed = 0, promptWhileUpright = 0;
    level.until(7.5, [&] {
        const pro_bike5* bike = level.engine.activeScene()->FindObjectOfType<pro_bike5>();
        if (!bike) return;
        crashedFrames += bike->crashed;
        promptWhileCrashed += bike->crashed && prompt.activeSelf();
        promptWhileUpright += !bike->crashed && prompt.activeSelf();
    });
    ASSERT_GT(crashedFrames, 30) << "the ride did not crash";
    EXPECT_EQ(promptWhileCrashed, crashedFrames) << "the prompt shows as long as the bike lies crashed";
    EXPECT_EQ(promptWhileUpright, 0) << "and only then";
    EXPECT_FALSE(level.engine.activeScene()->FindObjectOfType<pro_bike5>()->crashed) << "R restarted it";
    const std::string text = level.object("StatusCanvas/CrashPrompt/Label").GetComponent<Text>()->text;
    EXPECT_NE(text.find("press R"), std::string::npos) << text;
}

TEST(PausePanelMarks, TheActiveGraphicsLevelIsMarked) {
    Level level("kestra_JS", "SportBike", R"(
        0.5 call Menus PanelSwitch.Open
        0.5 call Menus PauseM.Pause
        1.0 call Menus PauseM.ChangeGraph 2
        1.5 call Menus PauseM.ChangeGraph 0
    )");
    auto colours = [&] {
        std::vector<Vector4> c;
        for (const char* q : {"low", "medium", "high"})
            c.push_back(level.object(std::string("PauseCanvas/PausePanel/Panel/ChangeGraph_") + q).GetComponent<Image>()->color);
        return c;
    };
    for (const auto& [t, active] : {std::pair{0.8, QualitySettings::GetQualityLevel()}, {1.2, 2}, {1.7, 0}}) {
        level.until(t);
        const std::vector<Vector4> c = colours();
        const int idleA = (active + 1) % 3, idleB = (active + 2) % 3;
        EXPECT_EQ(c[idleA], c[idleB]) << "at " << t << ": the other two look alike";
        EXPECT_NE(c[active], c[idleA]) << "at " << t << ": level " << active << " is marked";
    }
    QualitySettings::SetQualityLevel(QualitySettings::defaultLevel);
}

TEST(FallOut, TheCameraStopsAndTheViewFadesToBlackBeforeTheRestart) {
    // Full throttle down the boulevard and off the end of the pier into the sea.
    Level level("kestra_JS_chop", "Motocross", "0.5 key down UpArrow\n");
    const Scene* first = level.engine.activeScene();
    float coverAtRestart = -1.0f, lastCover = 0.0f;
    bool followingWhileFalling = false;
    double fellAt = -1.0;
    level.until(40.0, [&] {
        if (level.engine.activeScene() != first) {
            if (coverAtRestart < 0.0f) coverAtRestart = lastCover;
            return;
        }
        const pro_bike5* bike = first->FindObjectOfType<pro_bike5>();
        const camSwitcher* cam = first->FindObjectOfType<camSwitcher>();
        if (!bike || !cam) return;
        if (bike->transform().position().y < -3.5f) {
            if (fellAt < 0.0) fellAt = level.clock;
            followingWhileFalling |= cam->enabled();
        }
        const GameObject& cover = level.object("FallCover/Cover");
        lastCover = cover.activeSelf() ? cover.GetComponent<Image>()->color.a : 0.0f;
    });
    ASSERT_GT(fellAt, 0.0) << "the bike never left the level";
    EXPECT_FALSE(followingWhileFalling) << "the chase camera follows the bike into the void";
    EXPECT_GT(coverAtRestart, 0.95f) << "the view is black when the level restarts";
    EXPECT_FALSE(level.object("FallCover/Cover").activeSelf()) << "the restarted level starts clear";
}

TEST(ZonePrompt, NeverOnALevelsMainStraightRiddenFlatOut) {
    for (const auto& [scene, bike] : {std::pair{"kestra_JS", "SportBike"}, {"kestra_JS_mobile", "SportBike"},
                                      {"kestra_JS_chop", "ChopBike"}, {"kestra_JS_motard", "Motocross"}}) {
        Level level(scene, bike, "0.5 key down UpArrow\n");
        bool prompted = false;
        float furthest = 0.0f;
        level.until(8.0, [&] {
            prompted |= level.object("InteractCanvas").activeSelf();
            if (const pro_bike5* b = level.engine.activeScene()->FindObjectOfType<pro_bike5>())
                furthest = std::max(furthest, b->transform().position().z);
        });
        EXPECT_FALSE(prompted) << scene;
        // Past both zones' reach on the straight (the bike zone's lay-by lies within 60 m).
        EXPECT_GT(furthest, 70.0f) << scene;
    }
}
