// On-screen joysticks and buttons, driven through the UI's pointer routing as a finger
// would: the stick's corner points, a drag far outside, the 170-pixel rule, the buttons,
// the release that resets everything but the stability mode, two fingers at once.
#include "bike/controlHub.h"
#include "input/mobileControls.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using uitest::UiWorld;

namespace {

// 1280 x 720, one unit a pixel. The right background spans x 900..1100, y 100..300 with
// its local origin at its lower-right corner (pivot [1, 0]); the left one x 40..240,
// y 20..220; each has its knob as child 0 and a "Stick" pad over it. The buttons sit
// in the middle of the screen.
std::string controls(bool withHub = true) {
    auto joystick = [](const std::string& name, const std::string& pos) {
        return R"({"name": ")" + name + R"(", "components": [)" + uitest::rect("[0, 0]", "[1, 0]", pos, "[200, 200]") +
               R"(, {"type": "Image", "raycastTarget": false}], "children": [
                 {"name": "Knob", "components": [)" + uitest::rect("[0.5, 0.5]", "[0.5, 0.5]", "[0, 0]", "[50, 50]") +
               R"(, {"type": "Image", "raycastTarget": false}]},
                 {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                  "sizeDelta": [0, 0]}, {"type": "Image"}]}]})";
    };
    auto button = [](const std::string& name, int x) {
        return R"({"name": ")" + name + R"(", "components": [)" +
               uitest::rect("[0, 0]", "[0, 0]", "[" + std::to_string(x) + ", 400]", "[60, 60]") +
               R"(, {"type": "Image", "shape": "circle"}]})";
    };
    return std::string(R"({"objects": [)") + (withHub ? R"({"name": "gameScenario", "components": [{"type": "controlHub"}]},)" : "") +
           R"({"name": "Touch", "components": [{"type": "Canvas", "scaleMode": "constantPixelSize"},
            {"type": "mobileControls", "bgImgJoyRight": {"ref": "Touch/JoyRight"}, "bgImgJoyLeft": {"ref": "Touch/JoyLeft"}}],
            "children": [)" + joystick("JoyRight", "[1100, 100]") + "," + joystick("JoyLeft", "[240, 20]") + "," +
           button("Button_X", 300) + "," + button("Button_R", 400) + "," + button("Button_Rf", 500) + "," +
           button("Button_E", 600) + "," + button("Button_rev", 700) + "," + button("Other", 800) + "]}]}";
}

class MobileControlsTest : public ::testing::Test {
protected:
    MobileControlsTest() {
        Scene& s = world.load(controls());
        hub = s.Find("gameScenario")->GetComponent<controlHub>();
        touch = s.Find("Touch")->GetComponent<mobileControls>();
        rightKnob = s.Find("Touch")->transform().Find("JoyRight/Knob")->gameObject().GetComponent<RectTransform>();
        leftKnob = s.Find("Touch")->transform().Find("JoyLeft/Knob")->gameObject().GetComponent<RectTransform>();
        world.frame(); // set-up
    }

    UiWorld world;
    controlHub* hub = nullptr;
    mobileControls* touch = nullptr;
    RectTransform* rightKnob = nullptr;
    RectTransform* leftKnob = nullptr;
};

} // namespace

TEST_F(MobileControlsTest, RightStickMapsTheBackgroundToMinusOneOneAndStaysOnTheUnitCircle) {
    struct Case {
        const char* what;
        Vector2 point; // screen pixels
        float horizontal, vertical;
    };
    const Case cases[] = {
        {"local (0, 0): the lower-right corner, (1, -1) scaled to length 1", {1100, 100}, 0.70710677f, -0.70710677f},
        {"local (-w, h/2): the middle of the left edge", {900, 200}, -1.0f, 0.0f},
        {"the centre", {1000, 200}, 0.0f, 0.0f},
        {"far outside, up and right: (2.8, 5) scaled to length 1", {1280, 700}, 0.48860339f, 0.87250602f},
    };
    for (const Case& c : cases) {
        world.send({UiWorld::down(0, 1000, 200)});
        world.send({UiWorld::move(0, c.point.x, c.point.y)});
        EXPECT_NEAR(hub->Horizontal, c.horizontal, 1e-5f) << c.what;
        EXPECT_NEAR(hub->Vertical, c.vertical, 1e-5f) << c.what;
        EXPECT_LE(glm::length(touch->rightValue()), 1.0f + 1e-6f) << c.what;
        EXPECT_NEAR(rightKnob->anchoredPosition.x, c.horizontal * 100.0f, 1e-3f) << c.what;
        EXPECT_NEAR(rightKnob->anchoredPosition.y, c.vertical * 100.0f, 1e-3f) << c.what;
        world.send({UiWorld::up(0, c.point.x, c.point.y)});
        EXPECT_EQ(rightKnob->anchoredPosition, Vector2(0.0f)) << c.what;
    }
}

TEST_F(MobileControlsTest, TheScreenSplitAndTheLeftStick170PixelRule) {
    // Pressing "Stick" runs the drag step at once.
    world.send({UiWorld::down(0, 190, 120)});
    EXPECT_NEAR(hub->HorizontalMassShift, 0.5f, 1e-5f);
    EXPECT_NEAR(hub->VerticalMassShift, 0.0f, 1e-5f);
    world.send({UiWorld::move(0, 190, 169)});
    EXPECT_NEAR(hub->VerticalMassShift, 0.49f, 1e-5f);
    // At 170 pixels and above the left stick does nothing; the values stay.
    world.send({UiWorld::move(0, 100, 170)});
    EXPECT_NEAR(hub->VerticalMassShift, 0.49f, 1e-5f);
    EXPECT_NEAR(hub->HorizontalMassShift, 0.5f, 1e-5f);
    // Exactly W / 2 moves neither stick.
    world.send({UiWorld::move(0, 640, 100)});
    EXPECT_NEAR(hub->HorizontalMassShift, 0.5f, 1e-5f);
    EXPECT_EQ(hub->Horizontal, 0.0f);
    // A finger from the left stick that slides into the right half works the right stick.
    world.send({UiWorld::move(0, 641, 200)});
    EXPECT_NEAR(hub->Horizontal, -1.0f, 1e-5f); // (-3.59, 0) scaled to length 1
    world.send({UiWorld::up(0, 641, 200)});
    EXPECT_EQ(hub->HorizontalMassShift, 0.0f);
    EXPECT_EQ(leftKnob->anchoredPosition, Vector2(0.0f));

    // Pressing "Stick" in the left half above 170 pixels changes nothing: a taller left stick.
    leftKnob->gameObject().transform().parent()->gameObject().GetComponent<RectTransform>()->sizeDelta = {200, 400};
    world.send({UiWorld::down(1, 140, 300)});
    EXPECT_EQ(hub->VerticalMassShift, 0.0f);
    EXPECT_EQ(hub->HorizontalMassShift, 0.0f);
    EXPECT_EQ(leftKnob->anchoredPosition, Vector2(0.0f));
}

// The left stick as the touch circuit lays it out: a 140-unit background whose local origin is
// its lower-right corner, 12 units up from the lower-left corner of a canvas scaled from a
// 1280 x 720 reference. The 170-unit line scales with it, so its top gives full lean anywhere.
TEST(MobileControlsScreenTest, TheLeftStickGivesFullLeanAtEveryScreenSize) {
    struct Case {
        int width, height;
        float scale; // pixels per canvas unit
    };
    const Case cases[] = {{1280, 720, 1.0f}, {1920, 1080, 1.5f}, {2400, 1080, 1.6770509f}};
    for (const Case& c : cases) {
        UiWorld world(c.width, c.height);
        Scene& s = world.load(R"({"objects": [{"name": "gameScenario", "components": [{"type": "controlHub"}]},
            {"name": "Touch", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
              {"type": "mobileControls", "bgImgJoyRight": {"ref": "Touch/JoyRight"}, "bgImgJoyLeft": {"ref": "Touch/JoyLeft"}}],
             "children": [
              {"name": "JoyLeft", "components": [)" + uitest::rect("[0, 0]", "[1, 0]", "[172, 12]", "[140, 140]") +
                              R"(, {"type": "Image", "raycastTarget": false}], "children": [
                {"name": "Knob", "components": [)" + uitest::rect("[0.5, 0.5]", "[0.5, 0.5]", "[0, 0]", "[60, 60]") +
                              R"(, {"type": "Image", "raycastTarget": false}]},
                {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                  "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
              {"name": "JoyRight", "components": [)" + uitest::rect("[1, 0]", "[1, 0]", "[-300, 12]", "[140, 140]") +
                              R"(, {"type": "Image", "raycastTarget": false}], "children": [
                {"name": "Knob", "components": [)" + uitest::rect("[0.5, 0.5]", "[0.5, 0.5]", "[0, 0]", "[60, 60]") +
                              R"(, {"type": "Image"}]}]}]}]})");
        controlHub* hub = s.Find("gameScenario")->GetComponent<controlHub>();
        world.frame();
        ASSERT_NEAR(s.Find("Touch")->GetComponent<Canvas>()->scale(), c.scale, 1e-4f);
        const float centreX = 102.0f * c.scale, top = 152.0f * c.scale;
        world.send({UiWorld::down(0, centreX, 82.0f * c.scale)});
        // The finger slides up to the stick's top edge and on past it, still below the line.
        world.send({UiWorld::move(0, centreX, top - 1.0f)});
        EXPECT_GT(hub->VerticalMassShift, 0.98f) << c.width << "x" << c.height;
        world.send({UiWorld::move(0, centreX, 168.0f * c.scale)});
        EXPECT_FLOAT_EQ(hub->VerticalMassShift, 1.0f) << c.width << "x" << c.height;
        EXPECT_NEAR(hub->HorizontalMassShift, 0.0f, 1e-4f);
        // Over the line the stick holds its last value.
        world.send({UiWorld::move(0, centreX + 40.0f * c.scale, 171.0f * c.scale)});
        EXPECT_FLOAT_EQ(hub->VerticalMassShift, 1.0f) << c.width << "x" << c.height;
        EXPECT_NEAR(hub->HorizontalMassShift, 0.0f, 1e-4f) << c.width << "x" << c.height;
    }
}

TEST_F(MobileControlsTest, ButtonsSetTheirFlagAndAnyReleaseResetsAllButTheStabilityMode) {
    LogCapture log;
    world.send({UiWorld::down(0, 1000, 250)}); // right stick held up
    EXPECT_NEAR(hub->Vertical, 0.5f, 1e-5f);
    const std::pair<Vector2, bool controlHub::*> buttons[] = {
        {{330, 430}, &controlHub::rearBrakeOn}, {{430, 430}, &controlHub::restartBike},
        {{530, 430}, &controlHub::fullRestartBike}, {{730, 430}, &controlHub::reverse}};
    for (const auto& [at, flag] : buttons) {
        world.send({UiWorld::down(1, at.x, at.y)});
        EXPECT_TRUE(hub->*flag);
        world.send({UiWorld::up(1, at.x, at.y)});
        EXPECT_FALSE(hub->*flag);
    }
    // Releasing Button_X zeroed the joystick still held by the other finger.
    EXPECT_EQ(hub->Vertical, 0.0f);
    EXPECT_EQ(hub->Horizontal, 0.0f);
    EXPECT_EQ(rightKnob->anchoredPosition, Vector2(0.0f));

    // Button_E toggles, and its state survives releases.
    for (int i = 0; i < 2; ++i) {
        world.send({UiWorld::down(2, 630, 430)});
        EXPECT_EQ(hub->ESPMode, i == 0);
        world.send({UiWorld::up(2, 630, 430)});
        EXPECT_EQ(hub->ESPMode, i == 0);
    }
    std::vector<std::string> esp;
    for (const LogLine& l : log.lines()) {
        if (l.text.rfind("Esp", 0) == 0) esp.push_back(l.text);
    }
    EXPECT_EQ(esp, (std::vector<std::string>{"Esp on", "Esp off"}));

    // Another object under the pointer: nothing is pressed.
    world.send({UiWorld::down(3, 830, 430)});
    EXPECT_FALSE(hub->rearBrakeOn || hub->restartBike || hub->fullRestartBike || hub->reverse);
    world.send({UiWorld::up(3, 830, 430)});
}

TEST_F(MobileControlsTest, TwoFingersWorkTheTwoSticksAtOnce) {
    world.send({UiWorld::down(0, 1000, 200), UiWorld::down(1, 140, 120)});
    world.send({UiWorld::move(0, 1050, 280), UiWorld::move(1, 90, 60)});
    EXPECT_NEAR(hub->Horizontal, 0.5f, 1e-5f);
    EXPECT_NEAR(hub->Vertical, 0.8f, 1e-5f);
    EXPECT_NEAR(hub->HorizontalMassShift, -0.5f, 1e-5f);
    EXPECT_NEAR(hub->VerticalMassShift, -0.6f, 1e-5f);
    EXPECT_NEAR(rightKnob->anchoredPosition.y, 80.0f, 1e-3f);
    EXPECT_NEAR(leftKnob->anchoredPosition.x, -50.0f, 1e-3f);
}

TEST(MobileControlsSetupTest, WithoutTheHubTheStepsStopAtTheirFirstWriteToIt) {
    UiWorld world;
    Scene& s = world.load(controls(false));
    auto* knob = s.Find("Touch")->transform().Find("JoyRight/Knob")->gameObject().GetComponent<RectTransform>();
    world.frame();
    LogCapture log;
    world.send({UiWorld::down(0, 1050, 250)});
    // The knob moved (before the hub write), then the step ended with one logged line.
    EXPECT_NEAR(knob->anchoredPosition.x, 50.0f, 1e-3f);
    EXPECT_FALSE(log.lines().empty());
}
