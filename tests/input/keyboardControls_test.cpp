// Keyboard handler: throttle scaling and the full-throttle key, per-frame mass-shift
// ramps, the stability toggle, held flags and the one-frame reverse request.
#include "bike/controlHub.h"
#include "input/keyboardControls.h"
#include "platform/input/input_module.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace platform;

namespace {

// Keys held and axes forced as the test says, between frames.
struct Pad {
    // Both members keep their content from frame to frame until the test changes them, so a key
    // stays held across frames() until it is erased.
    std::set<KeyCode> held;
    std::map<std::string, float> axes;
};

// Reads the fixture's Pad at each poll, so a change made between two frames takes effect in the
// next one.
class PadBackend : public InputBackend {
public:
    explicit PadBackend(Pad& pad) : pad(pad) {}
    void poll(double, RawInputState& state) override {
        // The state starts from no keys, so one that has left the set reads as released without an
        // explicit key-up.
        state.keys.reset();
        for (KeyCode k : pad.held) state.setHeld(k, true);
        // The whole map is replaced: after axes.clear() no axis is forced and the keys drive it
        // again.
        state.axisOverrides = pad.axes;
    }

private:
    Pad& pad;
};

class KeyboardControlsTest : public ::testing::Test {
protected:
    KeyboardControlsTest() {
        installInput(engine, std::make_unique<PadBackend>(pad));
        hub = &scene.CreateObject("gameScenario").AddComponent<controlHub>();
        keys = &scene.CreateObject("keys").AddComponent<keyboardControls>();
    }

    void frame() { engine.runFrame(1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Declared before the engine and so destroyed after it, because the installed backend keeps a
    // reference to this object.
    Pad pad;
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("level");
    controlHub* hub;
    keyboardControls* keys;
};

} // namespace

TEST_F(KeyboardControlsTest, ForwardAxisStaysBelowFullThrottleAndTheKeyTwoGivesExactlyOne) {
    struct Case {
        float axis;
        bool key2;
        float expected;
    };
    const Case cases[] = {
        {1.0f, false, 1.0f / 1.112f}, // just under the 0.9 full-throttle threshold
        {-1.0f, false, -1.0f},        // braking passes through at full size
        {-0.5f, false, -0.5f},
        {0.0f, false, 0.0f},
        {-1.0f, true, 1.0f}, // the full-throttle key wins over the axis
        {0.3f, true, 1.0f},
    };
    // The cases share one hub and one pad, so each row has to set both the axis and the key;
    // otherwise the previous row's value would carry over.
    for (const Case& c : cases) {
        pad.axes["Vertical"] = c.axis;
        if (c.key2) pad.held.insert(KeyCode::Alpha2);
        else pad.held.erase(KeyCode::Alpha2);
        // One frame is enough, as a forced axis reaches the hub without a ramp: 1.0 arrives as 1 /
        // 1.112, about 0.899.
        frame();
        EXPECT_FLOAT_EQ(hub->Vertical, c.expected) << "axis " << c.axis << " key2 " << c.key2;
    }
}

TEST_F(KeyboardControlsTest, SteeringFollowsTheAxisUnscaledAndReadsExactlyZeroAtRest) {
    frame();
    EXPECT_EQ(hub->Horizontal, 0.0f);
    pad.axes["Horizontal"] = -0.37f;
    frame();
    EXPECT_EQ(hub->Horizontal, -0.37f);

    // From the real keys: the kit ramps the axis and lands on exactly 0 after release.
    pad.axes.clear();
    pad.held.insert(KeyCode::RightArrow);
    // Half a second, long enough for the ramp to end; the release gets the same time.
    frames(30);
    EXPECT_FLOAT_EQ(hub->Horizontal, 1.0f);
    pad.held.clear();
    frames(30);
    EXPECT_EQ(hub->Horizontal, 0.0f);
}

TEST_F(KeyboardControlsTest, MassShiftRampsATenthPerFrameClampsAndSnapsBackToZero) {
    pad.held.insert(KeyCode::F);
    frame();
    EXPECT_FLOAT_EQ(hub->VerticalMassShift, 0.1f);
    // Ten steps in all with the frame above. Adding 0.1f ten times gives slightly more than 1, so
    // the exact comparison holds only through the clamp.
    frames(9);
    EXPECT_EQ(hub->VerticalMassShift, 1.0f) << "the tenth step overshoots and is clamped";
    frames(5);
    EXPECT_EQ(hub->VerticalMassShift, 1.0f);
    pad.held.clear();
    frame();
    EXPECT_EQ(hub->VerticalMassShift, 0.0f) << "no ramp down";

    pad.held.insert(KeyCode::Q);
    // Twelve steps would reach -1.2 without the lower clamp.
    frames(12);
    EXPECT_EQ(hub->HorizontalMassShift, -1.0f);
    pad.held.clear();
    frame();
    EXPECT_EQ(hub->HorizontalMassShift, 0.0f);
}

TEST_F(KeyboardControlsTest, BothKeysOfAPairLeaveTheShiftWhereItWas) {
    pad.held = {KeyCode::V, KeyCode::E};
    frames(4);
    const float vertical = hub->VerticalMassShift;
    const float horizontal = hub->HorizontalMassShift;
    // Four frames at 0.1 each, V downwards and E upwards. The comparison is a near one because the
    // repeated additions round.
    EXPECT_NEAR(vertical, -0.4f, 1e-6f);
    EXPECT_NEAR(horizontal, 0.4f, 1e-6f);
    pad.held = {KeyCode::V, KeyCode::F, KeyCode::E, KeyCode::Q};
    // With both keys of a pair held, each frame adds and takes away 0.1. If one key won, three
    // frames would move the vertical shift to -0.7 or -0.1; if the pair counted as released, it
    // would snap to 0.
    frames(3);
    EXPECT_NEAR(hub->VerticalMassShift, vertical, 1e-6f);
    EXPECT_NEAR(hub->HorizontalMassShift, horizontal, 1e-6f);
}

TEST_F(KeyboardControlsTest, StabilityModeTogglesOncePerPressOfZ) {
    pad.held.insert(KeyCode::Z);
    // An even number of frames on purpose: a toggle in every held frame would end where it began,
    // with the mode off.
    frames(20);
    EXPECT_TRUE(hub->ESPMode);
    pad.held.clear();
    // Z has to be seen up before it can count as a new press below.
    frames(2);
    EXPECT_TRUE(hub->ESPMode) << "a mode, not a held flag";
    pad.held.insert(KeyCode::Z);
    frame();
    EXPECT_FALSE(hub->ESPMode);
}

TEST_F(KeyboardControlsTest, HeldFlagsFollowTheirKeysAndReverseLastsOneFrame) {
    pad.held = {KeyCode::X, KeyCode::R, KeyCode::RightShift, KeyCode::C};
    frame();
    EXPECT_TRUE(hub->rearBrakeOn);
    EXPECT_TRUE(hub->restartBike);
    EXPECT_TRUE(hub->fullRestartBike);
    EXPECT_TRUE(hub->reverse);
    // The same keys stay held, so the only flag that may change is the one tied to the press
    // itself.
    frame();
    EXPECT_TRUE(hub->rearBrakeOn);
    EXPECT_TRUE(hub->restartBike);
    EXPECT_TRUE(hub->fullRestartBike);
    EXPECT_FALSE(hub->reverse) << "C still held: the request is for the first frame only";
    pad.held.clear();
    frame();
    EXPECT_FALSE(hub->rearBrakeOn);
    EXPECT_FALSE(hub->restartBike);
    EXPECT_FALSE(hub->fullRestartBike);
}

TEST_F(KeyboardControlsTest, KeyLShowsThePageWhileHeldAndAMissingOneStopsTheRestOfTheFrame) {
    GameObject& cf = scene.CreateObject("cf");
    GameObject& page = scene.CreateObject("page");
    page.SetActive(false);
    // Only cfObj is set; ccpage stays empty until later in the test. The sign object still goes
    // off in the next frame, so it is handled before the empty reference ends that frame.
    keys->cfObj = &cf;
    pad.held = {KeyCode::L};
    frame();
    EXPECT_FALSE(cf.activeSelf());
    EXPECT_FALSE(page.activeSelf()) << "ccpage is empty: nothing to show";

    // The empty ccpage ended the frame before the hub was written.
    pad.held = {KeyCode::L, KeyCode::X};
    frame();
    EXPECT_FALSE(hub->rearBrakeOn);

    // L and X are still held from the step before, so the page reference is the only difference,
    // and the hub is written again.
    keys->ccpage = &page;
    frame();
    EXPECT_TRUE(page.activeSelf());
    EXPECT_TRUE(hub->rearBrakeOn);
    pad.held.clear();
    frame();
    EXPECT_TRUE(cf.activeSelf()) << "letting go of L brings the HUD back";
    EXPECT_FALSE(page.activeSelf()) << "and closes the page";

    // A page the scene opened itself, with L never held, is left alone.
    page.SetActive(true);
    // Closing belongs to letting go of L, not to L being up: otherwise the page would be gone
    // after the first of these frames.
    frames(3);
    EXPECT_TRUE(page.activeSelf());
}
