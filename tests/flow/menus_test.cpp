// Pause panel, main menu and the way back to it: pausing stops physics, routines and delayed
// calls and the calls set rather than count; a level restarted or left while paused runs at
// normal speed only where a component of the new scene says so; Escape held loads once;
// the menu's links and quit; losing the focus pauses a level and shows its panel.
#include "flow/PauseM.h"
#include "flow_fixture.h"

#include "platform/services/product_settings.h"
#include "platform/services/quality_settings.h"

using namespace flow_test;

namespace {

// Counts what game time lets through: fixed steps, a routine's waits and a delayed call.
class Clockwork : public Behaviour {
    VELOCORE_COMPONENT(Clockwork)
public:
    int steps = 0, wakes = 0, calls = 0;
    void Start() override {
        StartCoroutine(tick());
        Invoke("Ring", 0.5f);
    }
    void FixedUpdate() override { ++steps; }
    void Ring() { ++calls; }

private:
    Routine tick() {
        for (;;) {
            co_await WaitForSeconds(0.1f);
            ++wakes;
        }
    }
};
VELOCORE_REGISTER(Clockwork)
void Clockwork::reflect(TypeBuilder<Clockwork>& t) { t.operation("Ring", &Clockwork::Ring); }

// The ball hangs 100 m up with nothing beneath it, so its height tells whether physics runs. The
// restart test counts on camSwitcher to bring the time scale back to 1. The pause, main menu and
// focus components share the object Menus, the name the tests pass to callOperation.
const char* kLevel = R"({"objects": [
    {"name": "marker"},
    {"name": "gameScenario", "components": [{"type": "controlHub"}]},
    {"name": "CameraRig", "components": [{"type": "camSwitcher",
        "backCamera": {"ref": "CameraRig/BackCamera"}, "aroundCamera": {"ref": "CameraRig/AroundCamera"}}],
     "children": [{"name": "BackCamera", "components": [{"type": "Camera"}]},
                  {"name": "AroundCamera", "components": [{"type": "Camera"}]}]},
    {"name": "Ball", "position": [0, 100, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]},
    {"name": "Clock", "components": [{"type": "Clockwork"}]},
    {"name": "Menus", "components": [{"type": "PauseM"}, {"type": "toMainMenu"},
        {"type": "FocusPause", "pauseMenu": {"ref": "Menus"}, "pausePanel": {"ref": "PausePanel"},
         "pauseButton": {"ref": "PauseButton"}}]},
    {"name": "PauseButton"},
    {"name": "PausePanel", "active": false}]})";

// Two main menus, one that starts time again when it loads and one that does not. Each
// carries a toMainMenu too, so a second load of it would show as a new marker.
std::string menu(bool resetsTime) {
    return std::string(R"({"objects": [{"name": "menu_marker"},
        {"name": "Menu", "components": [{"type": "MainMenu"}, {"type": "toMainMenu"})") +
           (resetsTime ? R"(, {"type": "TimeScaleOnLoad"})" : "") + "]}]}";
}

class MenusTest : public FlowTest {
protected:
    // Scenes are numbered in the order given here: the menu is 0, the level 1. Tests start in the
    // level, and those that need the menu get there with Escape.
    explicit MenusTest(bool menuResetsTime = true)
        : FlowTest({{"kestra_MainMenu", menu(menuResetsTime)}, {"level", kLevel}}) {
        load(1);
    }
    // These look the objects up by name on each call, so after a reload they give the new scene's
    // objects. A reference kept from before the load would belong to the destroyed level.
    Clockwork& clock() { return *find("Clock").GetComponent<Clockwork>(); }
    PauseM& pause() { return *find("Menus").GetComponent<PauseM>(); }
    float ballHeight() { return find("Ball").transform().position().y; }
};

} // namespace

TEST_F(MenusTest, PauseStopsPhysicsRoutinesAndDelayedCallsAndTwoPausesNeedOneUnPause) {
    // Six frames are 0.1 s, so the call due at 0.5 s is still pending when the pause begins. The
    // 120 frames under pause would be 2 s, ample for it to fire if it ran on real time.
    frames(6);
    pause().Pause();
    pause().Pause();
    // A copy of the component freezes its counters; a reference would compare the running clock
    // with itself.
    const Clockwork before = clock();
    const float height = ballHeight();
    frames(120);
    EXPECT_EQ(clock().steps, before.steps);
    EXPECT_EQ(clock().wakes, before.wakes);
    EXPECT_EQ(clock().calls, 0);
    EXPECT_EQ(ballHeight(), height) << "the falling ball hangs still";

    pause().UnPause();
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the calls set, they do not count";
    frames(60);
    // 60 frames are 1 s, which at 0.02 s a fixed step makes exactly 50. Ten waits of 0.1 s fit in
    // the same second, and the bound of 9 leaves room for one to end past the last frame. The
    // delayed call had about 0.4 s left and fires once.
    EXPECT_EQ(clock().steps, before.steps + 50);
    EXPECT_GE(clock().wakes, before.wakes + 9);
    EXPECT_EQ(clock().calls, 1);
    EXPECT_LT(ballHeight(), height - 3.0f);
}

TEST_F(MenusTest, RestartWhilePausedReloadsTheLevelAtNormalSpeed) {
    // The reloaded level has a marker too, so neither the name nor the build index could show a
    // reload. The Ref can: it turns false when the object it was made for is destroyed.
    Ref<GameObject> marker(&find("marker"));
    pause().Pause();
    engine.callOperation("Menus", "PauseM", "RestartScene", std::nullopt);
    frame();
    EXPECT_FALSE(marker);
    EXPECT_EQ(buildIndex(), 1);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the level's camera switcher starts time again";
    const float height = ballHeight();
    frames(30);
    EXPECT_LT(ballHeight(), height);
}

TEST_F(MenusTest, EscapeHeldLoadsTheMenuOnceAndItRunsAtNormalSpeed) {
    pause().Pause();
    pad.held.insert(KeyCode::Escape);
    frame();
    frame();
    EXPECT_EQ(engine.activeScene()->name(), "kestra_MainMenu");
    // Taken after the load, this Ref follows the first menu's marker. The menu's own toMainMenu
    // runs with Escape still down, and a second load would destroy the marker.
    Ref<GameObject> menuMarker(&find("menu_marker"));
    frames(30);
    EXPECT_TRUE(menuMarker) << "still held: no second load";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

namespace {
class FrozenMenuTest : public MenusTest {
protected:
    FrozenMenuTest() : MenusTest(false) {}
};
} // namespace

// The 0 set in the level carries over the scene load, because no component in this menu sets the
// time scale back.
TEST_F(FrozenMenuTest, EscapeWhilePausedToAMenuWithoutAResetLeavesTimeStopped) {
    pause().Pause();
    pad.held.insert(KeyCode::Escape);
    frames(2);
    EXPECT_EQ(engine.activeScene()->name(), "kestra_MainMenu");
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(MenusTest, ChangeGraphSwitchesTheQualityLevelAndIgnoresOnesThatDoNotExist) {
    pause().ChangeGraph(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    pause().ChangeGraph(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Level 0 is set first so that a clamp would show: 2 was accepted above, so clamping 3 to the
    // highest level would give at least 2, not 0.
    pause().ChangeGraph(3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(buildIndex(), 1) << "the level keeps running";
}

TEST_F(MenusTest, QuitFromThePausePanelAndFromTheMenuAsksTheRunToEnd) {
    engine.callOperation("Menus", "PauseM", "QuitGame", std::nullopt);
    EXPECT_TRUE(Application::quitRequested());
    // The request is static state; left set, it would let the second expectation pass without the
    // menu's Quit doing anything.
    Application::clearQuit();
    pad.held.insert(KeyCode::Escape);
    frames(2);
    engine.callOperation("Menu", "MainMenu", "Quit", std::nullopt);
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MenusTest, PlayWritesTheVideoLineAndLoadsTheFirstLevelAtOnce) {
    pad.held.insert(KeyCode::Escape);
    frames(2);
    pad.held.clear();
    log.clear();
    engine.callOperation("Menu", "MainMenu", "Play", std::nullopt);
    EXPECT_TRUE(log.contains("Rewarded video is not ready at the moment! Please try again later!"));
    frame();
    EXPECT_EQ(buildIndex(), 1);
}

TEST_F(MenusTest, RateAndMoreGamesOpenTheProductsLinks) {
    ProductSettings product;
    product.packageIdentifier = "com.kestra.velocoreride";
    product.rateLink = "market://details?id=";
    product.moreGamesLink = "https://store.example/store/apps/developer?id=Kestra&hl=en&gl=US";
    ProductSettings::use(product);
    Application::setLinkHandler("true"); // found in PATH, started, does nothing
    pad.held.insert(KeyCode::Escape);
    frames(2);
    log.clear();
    engine.callOperation("Menu", "MainMenu", "RateUS", std::nullopt);
    engine.callOperation("Menu", "MainMenu", "MoreGames", std::nullopt);
    EXPECT_TRUE(log.contains("OpenURL: market://details?id=com.kestra.velocoreride"));
    EXPECT_TRUE(log.contains("OpenURL: " + product.moreGamesLink));
    Application::setLinkHandler("xdg-open");
}

TEST_F(MenusTest, LosingTheFocusPausesTheLevelAndShowsThePanel) {
    frames(3);
    // The focus is away for a single frame, so the pause checked below comes from that frame
    // alone.
    Application::setFocused(false);
    frame();
    Application::setFocused(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(at("PausePanel").activeSelf());
    EXPECT_FALSE(at("PauseButton").activeSelf());
    frames(3);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the focus coming back does not resume on its own";
}
