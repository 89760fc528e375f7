// Bindings through the input facade: the defaults are the README's tables, a rebound key or
// button drives the action's game key (and the old key goes idle), the controller's dead zone
// and sensitivity shape its axes, the text form round-trips, and the settings page's "next
// thing pressed" finds keys, buttons and axes. Also the script's sensor lines.
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// A back end whose raw state the test sets directly.
struct Devices : InputBackend {
    // Key state persists between polls, so a key or button set by a test stays held frame after
    // frame until the test clears it.
    std::bitset<keyCodeCount> keys;
    ControllerState pad;
    void poll(double, RawInputState& state) override {
        state.keys = keys;
        state.controller = pad;
    }
};

class Bindings : public ::testing::Test {
protected:
    Bindings() {
        // The plain pointer has to be taken before the move, because setBackend takes over the
        // object. It doesn't own anything and is good only while input keeps this back end.
        auto d = std::make_unique<Devices>();
        devices = d.get();
        input.setBackend(std::move(d));
        devices->pad.connected = true;
    }
    void frame() {
        // The clock moves first, so the first frame runs at 1/60 s rather than at zero.
        clock += 1.0 / 60.0;
        input.beginFrame(clock, 1.0f / 60.0f);
    }
    void hold(KeyCode k, bool down = true) { devices->keys.set(keyIndex(k), down); }

    Input input;
    Devices* devices = nullptr;
    double clock = 0.0;
};

TEST_F(Bindings, DefaultsAreTheKeyboardAndControllerTables) {
    struct Case {
        const char* what;
        KeyCode key;                     // KeyCode::None: use the button
        std::optional<ControllerButton> button;
        KeyCode gameKey;
    };
    const Case cases[] = {
        {"W throttles", KeyCode::W, {}, KeyCode::UpArrow},
        {"S brakes", KeyCode::S, {}, KeyCode::DownArrow},
        {"A steers left", KeyCode::A, {}, KeyCode::LeftArrow},
        {"2 full throttle", KeyCode::Alpha2, {}, KeyCode::Alpha2},
        {"pad A full throttle", KeyCode::None, ControllerButton::A, KeyCode::Alpha2},
        {"pad B rear brake", KeyCode::None, ControllerButton::B, KeyCode::X},
        {"pad X reverse", KeyCode::None, ControllerButton::X, KeyCode::C},
        {"pad Y stability", KeyCode::None, ControllerButton::Y, KeyCode::Z},
        {"LB lean left", KeyCode::None, ControllerButton::LeftShoulder, KeyCode::Q},
        {"RB lean right", KeyCode::None, ControllerButton::RightShoulder, KeyCode::E},
        {"d-pad up weight forward", KeyCode::None, ControllerButton::DpadUp, KeyCode::F},
        {"d-pad down weight back", KeyCode::None, ControllerButton::DpadDown, KeyCode::V},
        {"Back restarts", KeyCode::None, ControllerButton::Back, KeyCode::R},
        {"right stick click full restart", KeyCode::None, ControllerButton::RightStick, KeyCode::RightShift},
        {"Start is Escape", KeyCode::None, ControllerButton::Start, KeyCode::Escape},
    };
    // Each case needs two frames. The first has nothing held and lets go of the previous case's
    // key; without it "pad A" would follow "2" with Alpha2 still down, and getKeyDown would see no
    // new edge.
    for (const Case& c : cases) {
        devices->keys.reset();
        devices->pad.buttons.reset();
        frame();
        if (c.key != KeyCode::None) hold(c.key);
        if (c.button) devices->pad.press(*c.button);
        frame();
        EXPECT_TRUE(input.getKey(c.gameKey)) << c.what;
        EXPECT_TRUE(input.getKeyDown(c.gameKey)) << c.what;
    }
    EXPECT_TRUE(input.bindings().isDefault());
}

TEST_F(Bindings, AReboundKeyDrivesTheActionAndTheOldKeyGoesIdle) {
    // Setting an action replaces its whole list of sources, so the default X key and pad B both
    // lose the rear brake here. The dereference needs text that parses.
    input.bindings().set(InputAction::RearBrake, *InputBindings::parse("key:B,button:LeftStick"));
    hold(KeyCode::X);
    frame();
    EXPECT_FALSE(input.getKey(KeyCode::X)) << "X no longer brakes";
    // X is let go before B is held, so a true getKey(X) can only come from B.
    hold(KeyCode::X, false);
    hold(KeyCode::B);
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::X)) << "B holds the rear brake";
    EXPECT_FALSE(input.getKey(KeyCode::B)) << "B is the rear brake now, not itself";
    hold(KeyCode::B, false);
    devices->pad.press(ControllerButton::LeftStick);
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::X)) << "the stick click brakes";
    EXPECT_FALSE(input.getKey(KeyCode::Space)) << "and gives up its fixed meaning";
    // Pad B goes down in the same frame as the stick click is let go. If the default button were
    // still bound, the game key would stay held.
    devices->pad.press(ControllerButton::B, true);
    devices->pad.press(ControllerButton::LeftStick, false);
    frame();
    EXPECT_FALSE(input.getKey(KeyCode::X)) << "pad B was moved off the rear brake too";

    // Steering moved to J / L: the axis follows them, the arrows do nothing.
    input.bindings().set(InputAction::SteerLeft, *InputBindings::parse("key:J"));
    hold(KeyCode::LeftArrow);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    hold(KeyCode::LeftArrow, false);
    hold(KeyCode::J);
    // Ten frames of 1/60 s at the key ramp of 3 per second reach about -0.5, so -0.4 leaves room
    // for rounding.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_LT(input.getAxis("Horizontal"), -0.4f);
}

TEST_F(Bindings, AxesBoundToAnyActionWithDeadZoneAndSensitivity) {
    InputBindings& b = input.bindings();
    struct Case {
        float deadZone, sensitivity, stick, horizontal;
    };
    // The expected value is (|stick| - dead zone) / (1 - dead zone) times the sensitivity, capped
    // at 1, with the stick's sign. For the first row that is 0.4 / 0.8 = 0.5; for the fifth, 0.1 /
    // 0.8 * 2 = 0.25.
    const Case cases[] = {
        {0.2f, 1.0f, 0.6f, 0.5f},   // the dead zone's edge reads 0, full travel 1
        {0.2f, 1.0f, 0.15f, 0.0f},  // inside: the keys' value (none held)
        {0.5f, 1.0f, 0.6f, 0.2f},   // a wider dead zone
        {0.2f, 2.0f, 0.6f, 1.0f},   // twice as sensitive, still ending at 1
        {0.2f, 2.0f, 0.3f, 0.25f},
        {0.0f, 1.0f, -0.3f, -0.3f}, // left half to the left action
    };
    for (const Case& c : cases) {
        // The reference edits the live bindings, so new settings shape the axis from the next
        // frame on without being applied separately.
        b.setDeadZone(c.deadZone);
        b.setSensitivity(c.sensitivity);
        devices->pad.leftX = c.stick;
        frame();
        EXPECT_NEAR(input.getAxis("Horizontal"), c.horizontal, 1e-5f)
            << "dead zone " << c.deadZone << " sensitivity " << c.sensitivity << " stick " << c.stick;
    }
    // The last case leaves the stick at -0.3 and the dead zone at 0; both are put back so that
    // they can't affect the trigger checks.
    devices->pad.leftX = 0.0f;
    // An axis bound to a held action (the rear brake on the right trigger) holds its key.
    b.setDeadZone(0.2f);
    b.set(InputAction::RearBrake, *InputBindings::parse("axis:+RightTrigger"));
    // Throttle is cut down to a key as well. Otherwise the same trigger pull would drive both
    // actions and Vertical would not stay at zero.
    b.set(InputAction::Throttle, *InputBindings::parse("key:UpArrow"));
    devices->pad.rightTrigger = 0.7f;
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::X));
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f) << "the trigger no longer throttles";
}

TEST(BindingText, RoundTripsAndRefusesWhatIsNotASource) {
    const auto sources = InputBindings::parse("key:W,button:DpadUp,axis:-LeftY,axis:+RightTrigger");
    ASSERT_TRUE(sources);
    // Stops the test before the index below could run past the end of a short list.
    ASSERT_EQ(sources->size(), 4u);
    EXPECT_EQ((*sources)[2], BindingSource::ofAxis(ControllerAxis::LeftY, -1));
    EXPECT_EQ(InputBindings::format(*sources), "key:W,button:DpadUp,axis:-LeftY,axis:+RightTrigger");
    EXPECT_TRUE(InputBindings::parse("")->empty()) << "an action may be left unbound";
    // Each text breaks one rule: no kind, wrong case, unknown button, axis without a sign, unknown
    // axis, trailing comma, unknown kind.
    for (const char* bad : {"W", "key:w", "button:Z", "axis:LeftY", "axis:+Nope", "key:W,", "pedal:1"})
        EXPECT_FALSE(InputBindings::parse(bad)) << bad;
    // Walks the actions by number, so their values must run from 0 without gaps. A new action
    // whose name or defaults don't survive the trip through text fails here.
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        EXPECT_EQ(InputBindings::actionFromName(InputBindings::actionName(action)), action);
        // The parse result is an optional compared with a plain list: a refused text counts as
        // unequal and fails instead of being dereferenced.
        EXPECT_EQ(InputBindings::parse(InputBindings::format(InputBindings::defaults(action))),
                  InputBindings::defaults(action));
    }
}

TEST_F(Bindings, TheNextThingPressedIsAKeyAButtonOrAnAxisPastHalfway) {
    frame();
    EXPECT_FALSE(input.sourcePressed());
    hold(KeyCode::K);
    frame();
    EXPECT_EQ(input.sourcePressed(), BindingSource::ofKey(KeyCode::K));
    frame();
    EXPECT_FALSE(input.sourcePressed()) << "held, not pressed again";
    devices->pad.press(ControllerButton::RightShoulder);
    frame();
    EXPECT_EQ(input.sourcePressed(), BindingSource::ofButton(ControllerButton::RightShoulder));
    // K and the shoulder button are still held at this point. They were reported once already, so
    // the only candidate left is the stick, which is not yet past halfway.
    devices->pad.rightY = -0.3f;
    frame();
    EXPECT_FALSE(input.sourcePressed()) << "a stick a little off centre binds nothing";
    // The direction of travel goes into the source: a push to -0.8 binds the negative half of the
    // axis.
    devices->pad.rightY = -0.8f;
    frame();
    EXPECT_EQ(input.sourcePressed(), BindingSource::ofAxis(ControllerAxis::RightY, -1));
}

TEST(ScriptSensors, SensorLinesSetTheLatestReadings) {
    Input input(std::make_unique<ScriptedInput>(ScriptedInput::parse(
        "0.5 sensor accelerometer 0 9.81 0\n"
        "0.5 sensor gyro 0 0 -0.5\n"
        "1.0 sensor accelerometer -2.5 9.4 1\n"
        "1.0 sensor orientation landscape-flipped\n",
        "test")));
    // Script lines fall due by the clock in the first argument; the frame time of zero does not
    // hold them back.
    input.beginFrame(0.0, 0.0f);
    EXPECT_FALSE(input.motion().accelerometer) << "no reading before the first line";
    input.beginFrame(0.5, 0.0f);
    // Guards the dereference below, since a sensor without a reading yet is an empty optional.
    ASSERT_TRUE(input.motion().accelerometer);
    EXPECT_EQ(*input.motion().accelerometer, glm::vec3(0.0f, 9.81f, 0.0f));
    EXPECT_EQ(*input.motion().gyro, glm::vec3(0.0f, 0.0f, -0.5f));
    // The script's only orientation line comes at 1.0, so this is the value held before any line
    // sets it.
    EXPECT_EQ(input.motion().orientation, ScreenOrientation::Landscape);
    input.beginFrame(1.0, 0.0f);
    EXPECT_EQ(*input.motion().accelerometer, glm::vec3(-2.5f, 9.4f, 1.0f));
    EXPECT_EQ(*input.motion().gyro, glm::vec3(0.0f, 0.0f, -0.5f)) << "the gyro keeps its last reading";
    EXPECT_EQ(input.motion().orientation, ScreenOrientation::LandscapeFlipped);
}

TEST(ScriptSensors, BadSensorLinesAreRefusedWithTheirLine) {
    // In order: too few numbers, an unknown sensor, a value that is not a number, an unknown
    // orientation, and one number too many.
    for (const char* bad : {"0 sensor accelerometer 1 2", "0 sensor magnet 1 2 3", "0 sensor gyro 1 2 x",
                            "0 sensor orientation upside", "0 sensor gyro 1 2 3 4"}) {
        EXPECT_THROW(ScriptedInput::parse(bad, "s"), InputScriptError) << bad;
    }
}

} // namespace
