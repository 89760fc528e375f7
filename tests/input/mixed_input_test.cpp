// The keyboard and the touch controls on one hub: a touch holds its values while no key is
// in use, a held key wins over a finger, and the keyboard takes over again when it moves.
#include "bike/controlHub.h"
#include "input/keyboardControls.h"
#include "input/mobileControls.h"
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;
using uitest::UiWorld;

namespace {

// Keys held as the test says, and the pointer events of the next frame.
class KeysAndPointers : public InputBackend {
public:
    std::set<KeyCode> held;
    std::vector<PointerEvent> next;
    void poll(double, RawInputState& state) override {
        state.keys.reset();
        for (KeyCode k : held) state.setHeld(k, true);
        state.pointerEvents.insert(state.pointerEvents.end(), next.begin(), next.end());
        next.clear();
    }
};

// 1280 x 720, a unit a pixel: the right stick x 900..1100, y 100..300 (local origin at its
// lower-right corner), the left one x 40..240, y 20..220, the rear brake and reverse buttons.
const char* kScene = R"({"objects": [
  {"name": "gameScenario", "components": [{"type": "controlHub"}]},
  {"name": "KeyboardInput", "components": [{"type": "keyboardControls", "cfObj": {"ref": "Hud"}, "ccpage": {"ref": "Page"}}]},
  {"name": "Hud"}, {"name": "Page", "active": false},
  {"name": "Touch", "components": [{"type": "Canvas", "scaleMode": "constantPixelSize"},
    {"type": "mobileControls", "bgImgJoyRight": {"ref": "Touch/JoyRight"}, "bgImgJoyLeft": {"ref": "Touch/JoyLeft"}}],
   "children": [
    {"name": "JoyRight", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [1, 0],
       "anchoredPosition": [1100, 100], "sizeDelta": [200, 200]}, {"type": "Image", "raycastTarget": false}], "children": [
      {"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [50, 50]}, {"type": "Image", "raycastTarget": false}]},
      {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Image"}]}]},
    {"name": "JoyLeft", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [1, 0],
       "anchoredPosition": [240, 20], "sizeDelta": [200, 200]}, {"type": "Image", "raycastTarget": false}], "children": [
      {"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [50, 50]}, {"type": "Image", "raycastTarget": false}]}]},
    {"name": "Button_X", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [500, 400], "sizeDelta": [60, 60]}, {"type": "Image"}]},
    {"name": "Button_rev", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [600, 400], "sizeDelta": [60, 60]}, {"type": "Image"}]}]}]})";

class MixedInputTest : public ::testing::Test {
protected:
    MixedInputTest() {
        auto backend = std::make_unique<KeysAndPointers>();
        input = backend.get();
        installInput(engine, std::move(backend));
        installUi(engine, 1280, 720);
        auto scene = SceneLoader::loadText(kScene, "mixed.json", "mixed", -1, VELOCORE_CONTENT_DIR);
        hub = engine.scenes().setActiveScene(std::move(scene)).Find("gameScenario")->GetComponent<controlHub>();
        frame();
    }
    void frame() { engine.runFrame(1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void touch(std::vector<PointerEvent> events) {
        input->next = std::move(events);
        frame();
    }

    Engine engine;
    KeysAndPointers* input = nullptr;
    controlHub* hub = nullptr;
};

} // namespace

TEST_F(MixedInputTest, ATouchHoldsItsValuesWhileNoKeyIsInUse) {
    // Ride with the keyboard first, then let go: the keyboard brings the hub back to rest.
    input->held = {KeyCode::UpArrow};
    frames(30);
    EXPECT_GT(hub->Vertical, 0.8f);
    input->held.clear();
    frames(30);
    EXPECT_EQ(hub->Vertical, 0.0f);

    // The right stick pushed up, the rear brake held with a second finger: frames later the
    // hub still says so (a keyboard handler rewriting it every frame would have zeroed both).
    touch({UiWorld::down(0, 1000, 200)});
    touch({UiWorld::move(0, 1000, 290), UiWorld::down(1, 530, 430)});
    frames(10);
    EXPECT_NEAR(hub->Vertical, 0.9f, 1e-5f);
    EXPECT_TRUE(hub->rearBrakeOn);

    // Reverse asked for by touch lasts until the finger lifts, so the bike's next step sees it.
    touch({UiWorld::down(2, 630, 430)});
    frames(2);
    EXPECT_TRUE(hub->reverse);
    touch({UiWorld::up(2, 630, 430)});
    EXPECT_FALSE(hub->reverse);
}

TEST_F(MixedInputTest, AHeldKeyWinsOverAFingerAndTheKeyboardTakesOverWhenItMoves) {
    touch({UiWorld::down(0, 1000, 200)});
    touch({UiWorld::move(0, 1000, 110)}); // the stick pulled back: braking
    EXPECT_LT(hub->Vertical, -0.8f);

    // Steering with a key while the finger stays and even drags: the keys write every frame,
    // after the touch's drag, so the bike sees the keyboard's values, never a mix that flips.
    input->held = {KeyCode::RightArrow};
    for (int i = 0; i < 20; ++i) {
        touch({UiWorld::move(0, 1000 + (i % 2), 110)});
        EXPECT_GT(hub->Horizontal, 0.0f) << "frame " << i;
        EXPECT_EQ(hub->Vertical, 0.0f) << "frame " << i << ": no throttle key is held";
    }
    // Let go of the key: the keyboard moved last, so it keeps the hub until it is back at rest
    // and the next touch takes over.
    input->held.clear();
    frames(30);
    EXPECT_EQ(hub->Horizontal, 0.0f);
    touch({UiWorld::move(0, 1000, 290)});
    frames(5);
    EXPECT_NEAR(hub->Vertical, 0.9f, 1e-5f);
}
