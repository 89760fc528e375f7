// Input: key edges, the smoothed key axes, releaseAll, and input scripts end to end.
#include "platform/input/input.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Behaves like a window back end: it reports device changes as they arrive, and the raw
// state keeps everything else as it was.
struct FakeDevices {
    // Changes wait here in the order they were queued until the next poll applies them.
    std::vector<std::pair<KeyCode, bool>> keyChanges;
    std::optional<RawPointer> pointer;
    // Unlike the other members this one is not emptied when read, so an override is reported again
    // on every poll until a test changes the map.
    std::map<std::string, float> overrides;
    std::vector<CallRequest> calls;
};

class FakeBackend : public InputBackend {
public:
    explicit FakeBackend(FakeDevices& devices) : devices(devices) {}

    void poll(double, RawInputState& state) override {
        // Only changes are written onto the state passed in, which carries the other keys over
        // from the previous frame. Clearing the queue matters: a replayed press would bring a key
        // back after releaseAll.
        for (auto [key, down] : devices.keyChanges)
            state.setHeld(key, down);
        devices.keyChanges.clear();
        // The exchange leaves the optional empty, so a report is applied once and later polls keep
        // the last pointer state.
        if (devices.pointer) state.pointer = *std::exchange(devices.pointer, std::nullopt);
        for (const auto& [name, value] : devices.overrides)
            state.axisOverrides[name] = value;
    }
    // Hands over the queue and leaves an empty one behind, so no call can be delivered twice.
    std::vector<CallRequest> takeCalls() override { return std::exchange(devices.calls, {}); }

private:
    FakeDevices& devices;
};

class InputTest : public ::testing::Test {
protected:
    // The back end keeps a reference to devices, which therefore has to be declared before input:
    // members are destroyed in reverse order, so the back end goes first.
    InputTest() : input(std::make_unique<FakeBackend>(devices)) {}

    // Only queues the change. Nothing shows in input until the next frame() polls the back end.
    void press(KeyCode key) { devices.keyChanges.emplace_back(key, true); }
    void release(KeyCode key) { devices.keyChanges.emplace_back(key, false); }
    // The default step of 0.1 s makes the axis sums easy to follow: a ramp of 3 per second moves
    // an axis by 0.3 per frame.
    void frame(float dt = 0.1f) {
        clock += dt;
        input.beginFrame(clock, dt);
    }

    FakeDevices devices;
    Input input;
    double clock = 0.0;
};

TEST(KeyCodeTest, NamesRoundTripForEveryKey) {
    // Leaves out index 0 and needs key values without gaps. The assertion stops at the first key
    // that has no name, since looking up an empty one would prove nothing.
    for (std::size_t i = 1; i < keyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        ASSERT_FALSE(keyName(key).empty()) << i;
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
}

TEST(KeyCodeTest, NamesAreExactAndCaseSensitive) {
    EXPECT_EQ(keyFromName("A"), KeyCode::A);
    EXPECT_EQ(keyFromName("Z"), KeyCode::Z);
    EXPECT_EQ(keyFromName("Alpha0"), KeyCode::Alpha0);
    EXPECT_EQ(keyFromName("Alpha9"), KeyCode::Alpha9);
    EXPECT_EQ(keyFromName("UpArrow"), KeyCode::UpArrow);
    EXPECT_EQ(keyFromName("Return"), KeyCode::Return);
    EXPECT_EQ(keyFromName("F12"), KeyCode::F12);
    // Near misses: wrong case, a bare digit, a number past Alpha9, the name of the no-key value,
    // and a trailing space, which is not trimmed.
    for (const char* bad : {"Uparrow", "a", "0", "Alpha10", "None", "", "Space "})
        EXPECT_FALSE(keyFromName(bad).has_value()) << "'" << bad << "'";
}

TEST_F(InputTest, KeyIsPressedAndReleasedForExactlyOneFrame) {
    press(KeyCode::Space);
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::Space));
    EXPECT_TRUE(input.getKeyDown(KeyCode::Space));
    EXPECT_FALSE(input.getKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.getKey(KeyCode::Return));

    // Nothing new is queued, so the raw state stays down. The edge must still go, because it
    // compares this frame with the one before.
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::Space));
    EXPECT_FALSE(input.getKeyDown(KeyCode::Space));

    release(KeyCode::Space);
    frame();
    EXPECT_FALSE(input.getKey(KeyCode::Space));
    EXPECT_TRUE(input.getKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.getKeyDown(KeyCode::Space));

    frame();
    EXPECT_FALSE(input.getKeyUp(KeyCode::Space));
}

TEST_F(InputTest, PrimaryPointerIsMouseButtonZero) {
    // The fields are the pressed state, the position and the pointer's ID. The ID differs from the
    // button number, which shows that any finger can act as button 0.
    devices.pointer = RawPointer{true, {120.0f, 40.0f}, 3};
    frame();
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_FALSE(input.getMouseButton(1));
    EXPECT_FALSE(input.getMouseButtonDown(1));
    EXPECT_EQ(input.mousePosition(), glm::vec2(120.0f, 40.0f));
    EXPECT_EQ(input.pointerId(), 3);

    // The report was used up by the previous poll; the button stays held because the raw pointer
    // is carried over.
    frame();
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButtonDown(0));

    // A release brings its own position, and the mouse position must follow it even though the
    // button is no longer down.
    devices.pointer = RawPointer{false, {130.0f, 45.0f}, 3};
    frame();
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(130.0f, 45.0f));

    frame();
    EXPECT_FALSE(input.getMouseButtonUp(0));
}

TEST_F(InputTest, ReleaseAllGivesUpEdgesNextFrame) {
    press(KeyCode::W);
    press(KeyCode::LeftShift);
    devices.pointer = RawPointer{true, {10.0f, 10.0f}, 0};
    frame();

    // The devices never report a release in this test, so the up edges checked below can only come
    // from Input dropping the raw state itself.
    input.releaseAll();
    // The current frame has already been read by the game; it must not change under it.
    EXPECT_TRUE(input.getKey(KeyCode::W));
    EXPECT_TRUE(input.getMouseButton(0));

    frame();
    for (KeyCode key : {KeyCode::W, KeyCode::LeftShift}) {
        EXPECT_FALSE(input.getKey(key)) << keyName(key);
        EXPECT_TRUE(input.getKeyUp(key)) << keyName(key);
    }
    EXPECT_TRUE(input.getMouseButtonUp(0));

    // Nothing comes back on its own, and a fresh press is a fresh down edge.
    frame();
    EXPECT_FALSE(input.getKey(KeyCode::W));
    press(KeyCode::W);
    frame();
    EXPECT_TRUE(input.getKeyDown(KeyCode::W));
}

// An Input built without a back end must still accept frames and answer each query with its idle
// value, so callers need no special case.
TEST(InputNoBackendTest, NothingIsEverHeld) {
    Input input;
    input.beginFrame(0.0, 0.1f);
    input.beginFrame(0.1, 0.1f);
    EXPECT_FALSE(input.getKey(KeyCode::A));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    EXPECT_TRUE(input.takeCalls().empty());
}

// Every key that drives an axis, and the direction it drives it.
struct AxisKeyCase {
    const char* axis;
    // This axis must stay at zero while the key is held, which catches a key wired to both axes.
    const char* otherAxis;
    KeyCode key;
    float sign;
};

// GoogleTest finds this function by argument lookup, so it has to live in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const AxisKeyCase& c, std::ostream* os) {
    *os << c.axis << " from " << keyName(c.key);
}

// InputTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AxisKeyTest : public InputTest, public ::testing::WithParamInterface<AxisKeyCase> {};

TEST_P(AxisKeyTest, RampsAtThreePerSecondAndFallsBackToExactlyZero) {
    const AxisKeyCase& c = GetParam();
    press(c.key);
    frame(0.1f);
    EXPECT_NEAR(input.getAxis(c.axis), 0.3f * c.sign, 1e-6f);
    // The raw value skips the ramp and is at full travel in the very first frame.
    EXPECT_EQ(input.getAxisRaw(c.axis), c.sign);
    EXPECT_EQ(input.getAxis(c.otherAxis), 0.0f);

    frame(0.1f);
    EXPECT_NEAR(input.getAxis(c.axis), 0.6f * c.sign, 1e-6f);
    // Five more steps would take the sum to 2.1. The clamp has to store exactly 1, which is why
    // the check below allows no tolerance.
    for (int i = 0; i < 5; ++i)
        frame(0.1f);
    EXPECT_EQ(input.getAxis(c.axis), c.sign) << "clamped at full travel";

    release(c.key);
    frame(0.1f);
    EXPECT_NEAR(input.getAxis(c.axis), 0.7f * c.sign, 1e-6f);
    EXPECT_EQ(input.getAxisRaw(c.axis), 0.0f);
    // From 0.7 the value goes to 0.4, then 0.1, and the next step would overshoot to -0.2. It has
    // to stop at exactly zero and stay there in the fourth frame.
    for (int i = 0; i < 4; ++i)
        frame(0.1f);
    EXPECT_EQ(input.getAxis(c.axis), 0.0f);
}

// Each direction has an arrow and a letter key, and each case runs on a fresh fixture, so no ramp
// carries over between them.
INSTANTIATE_TEST_SUITE_P(AllAxisKeys, AxisKeyTest,
                         ::testing::Values(AxisKeyCase{"Vertical", "Horizontal", KeyCode::UpArrow, 1.0f},
                                           AxisKeyCase{"Vertical", "Horizontal", KeyCode::W, 1.0f},
                                           AxisKeyCase{"Vertical", "Horizontal", KeyCode::DownArrow, -1.0f},
                                           AxisKeyCase{"Vertical", "Horizontal", KeyCode::S, -1.0f},
                                           AxisKeyCase{"Horizontal", "Vertical", KeyCode::RightArrow, 1.0f},
                                           AxisKeyCase{"Horizontal", "Vertical", KeyCode::D, 1.0f},
                                           AxisKeyCase{"Horizontal", "Vertical", KeyCode::LeftArrow, -1.0f},
                                           AxisKeyCase{"Horizontal", "Vertical", KeyCode::A, -1.0f}));

TEST_F(InputTest, ReversingJumpsToZeroBeforeRamping) {
    press(KeyCode::RightArrow);
    frame(0.1f);
    frame(0.1f);
    ASSERT_NEAR(input.getAxis("Horizontal"), 0.6f, 1e-6f);

    // Both changes land in the same frame. A plain ramp from 0.6 would give 0.3; dropping to zero
    // first and then taking one step gives -0.3.
    release(KeyCode::RightArrow);
    press(KeyCode::LeftArrow);
    frame(0.1f);
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.3f, 1e-6f);
}

TEST_F(InputTest, ReleaseLandsOnExactZeroWithFrameTimesThatDoNotDivideEvenly) {
    press(KeyCode::UpArrow);
    // Seven frames of 1/60 s at 3 per second bring the axis to about 0.35.
    for (int i = 0; i < 7; ++i)
        frame(1.0f / 60.0f);
    release(KeyCode::UpArrow);

    float previous = input.getAxis("Vertical");
    for (int i = 0; i < 60; ++i) {
        // Each of these frames takes off 0.039. Eight leave about 0.038, so the ninth would pass
        // zero by a hair, which is the case this test is after.
        frame(0.013f);
        const float value = input.getAxis("Vertical");
        ASSERT_GE(value, 0.0f) << "overshot past zero at frame " << i;
        // The value may only fall or stay level, so a jitter around zero would fail here as well
        // as an overshoot.
        ASSERT_LE(value, previous);
        previous = value;
    }
    EXPECT_EQ(previous, 0.0f);
}

TEST_F(InputTest, BothDirectionsHeldCountAsNone) {
    // The pair mixes a letter with an arrow: opposite directions cancel whichever keys they come
    // from.
    press(KeyCode::W);
    press(KeyCode::DownArrow);
    frame(0.1f);
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.getAxisRaw("Vertical"), 0.0f);

    // From a ramped value, adding the opposite key lets the axis fall back, not jump.
    release(KeyCode::DownArrow);
    frame(0.1f);
    frame(0.1f);
    // W alone has ramped to 0.6 by now. With S added the target becomes zero, so one step takes
    // the axis to 0.3, whereas a real reversal would have jumped.
    press(KeyCode::S);
    frame(0.1f);
    EXPECT_NEAR(input.getAxis("Vertical"), 0.3f, 1e-6f);
}

TEST_F(InputTest, ZeroFrameTimeFreezesTheAxis) {
    press(KeyCode::D);
    frame(0.1f);
    // The ramp step is speed times frame time, so a frame of zero length moves nothing, whether
    // the key is held or, as below, already released.
    frame(0.0f);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.3f, 1e-6f);
    release(KeyCode::D);
    frame(0.0f);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.3f, 1e-6f);
}

TEST_F(InputTest, OverrideReplacesKeysAndUnknownAxesReadZero) {
    // No frame has run yet and no such axis exists; the query has to answer zero rather than fail.
    EXPECT_EQ(input.getAxis("Jump"), 0.0f);
    press(KeyCode::DownArrow);
    // The key pulls the other way in the same frame, so 0.5 shows that the override wins over it.
    // "Throttle" has no keys at all and exists only through its override.
    devices.overrides = {{"Vertical", 0.5f}, {"Throttle", -0.25f}};
    frame();
    EXPECT_EQ(input.getAxis("Vertical"), 0.5f);
    EXPECT_EQ(input.getAxisRaw("Vertical"), 0.5f);
    EXPECT_EQ(input.getAxis("Throttle"), -0.25f);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, CallsComeFromTheBackendOnce) {
    devices.calls.push_back({"GameManager", "GameManager", "Restart", std::nullopt, 4});
    frame();
    const std::vector<CallRequest> calls = input.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, "Restart");
    EXPECT_TRUE(input.takeCalls().empty());
}

// ---- scripts -------------------------------------------------------------------------------

std::string parseError(const std::string& text) {
    try {
        // The result is dropped, as only the error matters. The name given here is the prefix that
        // the expected messages start with.
        ScriptedInput::parse(text, "ride.txt");
    } catch (const InputScriptError& error) {
        return error.what();
    }
    // This text can't match an expected message, so a script that is wrongly accepted fails the
    // comparison and shows why.
    return "(no error)";
}

struct BadLineCase {
    const char* text;
    // Counted from 1, as an editor shows it.
    int line;
    const char* message; // what follows "ride.txt:LINE: "; a prefix is enough where a usage hint follows
};

void PrintTo(const BadLineCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ScriptErrorTest : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(ScriptErrorTest, NamesSourceLineAndProblem) {
    const BadLineCase& c = GetParam();
    const std::string expected = "ride.txt:" + std::to_string(c.line) + ": " + c.message;
    // Compares only as many characters as are expected, so usage hints after them may change. A
    // shorter message is no problem: substr returns what there is and the comparison fails.
    EXPECT_EQ(parseError(c.text).substr(0, expected.size()), expected) << "script: " << c.text;
}

// Each script holds one mistake. Values such as nan, -inf and 0x10 are refused as not being
// numbers, while 1e300 is read as a number and then refused by range, so the two messages differ.
// Some entries stop before the list of accepted words and pin only the start of the message.
INSTANTIATE_TEST_SUITE_P(
    BadLines, ScriptErrorTest,
    ::testing::Values(
        // Comment and blank lines still count toward the line number.
        BadLineCase{"# ride\n\n0.5 key down Uparrow\n", 3, "unknown key name 'Uparrow'"},
        BadLineCase{"0 key down None", 1, "unknown key name 'None'"},
        BadLineCase{"0 key down up", 1, "unknown key name 'up'"},
        BadLineCase{"0 key press A", 1, "unknown key action 'press' (expected down or up)"},
        BadLineCase{"0 key down", 1, "missing key name (expected 'TIME key down|up KEYNAME')"},
        BadLineCase{"0 key down A B", 1, "unexpected extra argument 'B'"},
        BadLineCase{"0 jump", 1, "unknown event 'jump' (expected key, axis, pointer, call, app, frame or sensor)"},
        BadLineCase{"0 frame 0", 1, "frame time step '0' is out of range"},
        BadLineCase{"0 axis Vertical loose", 1, "expected a number for the axis value, got 'loose'"},
        BadLineCase{"0 app", 1, "missing app event (expected 'TIME app background|foreground|lowmemory|context-lost')"},
        BadLineCase{"0 app sleep", 1, "unknown app event 'sleep'"},
        BadLineCase{"0 app terminating", 1, "unknown app event 'terminating'"},
        BadLineCase{"0 app background now", 1, "unexpected extra argument 'now'"},
        BadLineCase{"0.5", 1, "missing event"},
        BadLineCase{"soon key down A", 1, "expected a number for the time in seconds, got 'soon'"},
        BadLineCase{"1.5s key down A", 1, "expected a number for the time in seconds, got '1.5s'"},
        BadLineCase{"nan key down A", 1, "expected a number for the time in seconds, got 'nan'"},
        BadLineCase{"0 key down A\n-1 key up A", 2, "time '-1' is out of range (expected [0, 1e+09])"},
        BadLineCase{"0x10 key down A", 1, "expected a number for the time in seconds, got '0x10'"},
        BadLineCase{"0 axis Vertical", 1, "missing axis value"},
        BadLineCase{"0 axis Vertical full", 1, "expected a number for the axis value, got 'full'"},
        BadLineCase{"0 axis Vertical 1 2", 1, "unexpected extra argument '2'"},
        // Axis values are stick positions and the names are the kit's two axes.
        BadLineCase{"0 axis Horizontal 1e300", 1, "axis value '1e300' is out of range (expected [-1, 1])"},
        BadLineCase{"0 axis Vertical 5", 1, "axis value '5' is out of range (expected [-1, 1])"},
        BadLineCase{"0 axis Vertical -1.0001", 1, "axis value '-1.0001' is out of range"},
        BadLineCase{"0 axis Horizonal 0.5", 1, "unknown axis name 'Horizonal' (expected Vertical or Horizontal)"},
        BadLineCase{"0 pointer drag 0 1 2", 1, "unknown pointer action 'drag' (expected down, move or up)"},
        BadLineCase{"0 pointer down 0 10", 1, "missing Y"},
        BadLineCase{"0 pointer down 0 10 20 30", 1, "unexpected extra argument '30'"},
        BadLineCase{"0 pointer down 1.5 10 20", 1, "expected an integer for the pointer ID, got '1.5'"},
        BadLineCase{"0 pointer up 0 left 20", 1, "expected a number for X, got 'left'"},
        // A pointer far enough out that its distance from a stick squared overflows a float.
        BadLineCase{"0 pointer move 0 1e30 20", 1, "pointer X '1e30' is out of range (expected [-1e+06, 1e+06])"},
        BadLineCase{"0 pointer down 0 10 -inf", 1, "expected a number for Y, got '-inf'"},
        BadLineCase{"0 call GameManager", 1, "missing COMPONENT.OPERATION"},
        BadLineCase{"0 call GameManager Restart", 1, "expected COMPONENT.OPERATION, got 'Restart'"},
        BadLineCase{"0 call GameManager .Restart", 1, "expected COMPONENT.OPERATION, got '.Restart'"},
        BadLineCase{"0 call PauseM PauseM.ChangeGraph 1 2", 1, "unexpected extra argument '2'"},
        BadLineCase{"0 call \"Main Camera Cam.Shake", 1, "unterminated quoted text"}));

TEST(ScriptedInputTest, CannotOpenNamesTheFile) {
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / "velocore-no-such-script.txt";
    try {
        ScriptedInput::load(missing);
        FAIL() << "expected an error";
    } catch (const InputScriptError& error) {
        // Only the path is looked for, which leaves the wording of the message free.
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
    }
}

TEST(ScriptedInputTest, ADirectoryIsRefusedNotPlayedAsAnEmptyScript) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    try {
        // A directory can often be opened like a file and then yields no lines, which would look
        // just like a script with nothing in it.
        ScriptedInput::load(dir);
        FAIL() << "expected an error";
    } catch (const InputScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("is a directory"), std::string::npos) << error.what();
    }
}

TEST(ScriptedInputTest, LoadedFileErrorsNameThePath) {
    // The process ID keeps test processes running side by side from writing to the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velocore-script-" + std::to_string(::getpid()) + ".txt");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load reads the file. Only the second line is wrong, which proves that lines are counted.
    std::ofstream(file) << "0 key down A\n0.2 key down Q W\n";
    const std::string expected = file.string() + ":2: unexpected extra argument 'W'";
    std::string message;
    try {
        ScriptedInput::load(file);
    } catch (const InputScriptError& error) {
        message = error.what();
    }
    // The file is removed before the check, so a failed comparison leaves nothing behind. If load
    // does not throw, message is still empty and the check fails.
    std::filesystem::remove(file);
    EXPECT_EQ(message.substr(0, expected.size()), expected);
}

// Runs a script through Input at 60 frames per second of summed frame clock, as the loop does.
class ScriptTest : public ::testing::Test {
protected:
    // May be called more than once in a test: each call replaces the back end and points scripted
    // at the new one, so the old pointer must not be kept.
    void start(const std::string& text) {
        auto script = std::make_unique<ScriptedInput>(ScriptedInput::parse(text, "test.txt"));
        scripted = script.get();
        input.setBackend(std::move(script));
    }
    // The clock is absolute and may jump between calls. It decides which script lines are due,
    // while the fixed step only feeds the axis ramp.
    void frameAt(double frameClock) { input.beginFrame(frameClock, 1.0f / 60.0f); }
    // Frames until the key goes down; returns that frame's index (frame 0 is at clock 0).
    int framesUntilDown(KeyCode key, int limit) {
        // Starts again at zero on each call and adds up steps as a loop would, rounding included,
        // because that rounding is what the timing test below depends on. Returns -1 if the limit
        // is reached first.
        double clock = 0.0;
        for (int i = 0; i < limit; ++i) {
            frameAt(clock);
            if (input.getKeyDown(key)) return i;
            clock += 1.0 / 60.0;
        }
        return -1;
    }

    Input input;
    ScriptedInput* scripted = nullptr;
};

TEST_F(ScriptTest, EventTakesEffectInTheFirstFrameWhoseClockHasReachedIt) {
    // 0.1 s is frame 6 at 60 fps, although six summed steps of 1/60 fall just short of 0.1.
    start("0.1 key down Space\n");
    // Without a small tolerance when comparing times, the event would slip to frame 7.
    EXPECT_EQ(framesUntilDown(KeyCode::Space, 20), 6);

    start("0 key down Return\n");
    EXPECT_EQ(framesUntilDown(KeyCode::Return, 5), 0);

    start("0.11 key down A\n"); // between frames 6 (0.1) and 7 (0.1167)
    EXPECT_EQ(framesUntilDown(KeyCode::A, 20), 7);
}

TEST_F(ScriptTest, CommentsBlanksQuotesAndCrlfAreAccepted) {
    // One script covers the syntax: both line endings, runs of spaces, a tab, a # that is text
    // inside quotes but starts a comment outside them, and a backslash that escapes a quote. All
    // events are due at 0.0, so one frame applies them.
    start("# a full-line comment\r\n"
          "\r\n"
          "   0.0   key   down   RightArrow   # trailing comment\r\n"
          "\t0.0 axis \"Vertical\" 0.5\n"
          "0.0 call \"Main # Camera\" CameraSwitch.Select \"rear view \\\"low\\\"\"\n");
    frameAt(0.0);
    EXPECT_TRUE(input.getKey(KeyCode::RightArrow));
    EXPECT_EQ(input.getAxis("Vertical"), 0.5f);
    const std::vector<CallRequest> calls = input.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].object, "Main # Camera");
    EXPECT_EQ(calls[0].argument, "rear view \"low\"");
    EXPECT_TRUE(scripted->finished());
}

TEST_F(ScriptTest, LinesApplyInTimeOrderAndEqualTimesInFileOrder) {
    // The lines are out of order on purpose. At 1.0 two lines set the same axis and the later one
    // in the file must win, so sorting by time has to keep equal times in order; swapped, they
    // would give 0.2.
    start("1.0 axis Vertical 0.2\n"
          "0.5 axis Vertical 0.7\n"
          "1.0 axis Vertical -0.4\n");
    frameAt(0.4);
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    frameAt(0.5);
    EXPECT_EQ(input.getAxis("Vertical"), 0.7f);
    frameAt(1.0);
    EXPECT_EQ(input.getAxis("Vertical"), -0.4f);
}

TEST_F(ScriptTest, AxisOverrideHoldsUntilSetAgain) {
    start("0 key down UpArrow\n"
          "0 axis Vertical -0.5\n"
          "2 axis Vertical 0\n");
    // The held UpArrow would ramp the axis upwards, so a steady -0.5 shows that the override is
    // kept without being repeated by the script. The loop ends well before the line at 2 s.
    for (double t = 0.0; t < 1.9; t += 0.1) {
        frameAt(t);
        ASSERT_EQ(input.getAxis("Vertical"), -0.5f) << "at " << t;
    }
    frameAt(2.0);
    // An override of zero is still an override: it does not hand the axis back to the key, which
    // is still down.
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
}

TEST_F(ScriptTest, TapInsideOneFrameStillShowsThePress) {
    start("0.5 key down Space\n"
          "0.505 key up Space\n"
          "0.51 pointer down 0 5 5\n"
          "0.51 pointer up 0 5 5\n");
    frameAt(0.0);
    // All four events are due in this one frame. Applying the release along with the press would
    // hide the tap, so it waits for the next frame.
    frameAt(0.55);
    EXPECT_TRUE(input.getKeyDown(KeyCode::Space));
    frameAt(0.56);
    EXPECT_TRUE(input.getKeyUp(KeyCode::Space));
    // The pointer press was due at 0.51 but comes only now: a release that has to wait also holds
    // back the events after it, which keeps them in order.
    EXPECT_TRUE(input.getMouseButtonDown(0));
    frameAt(0.57);
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_TRUE(scripted->finished());
}

TEST_F(ScriptTest, PointerFollowsTheFirstFingerDown) {
    start("0 pointer move 0 10 20\n"
          "1 pointer down 2 100 50\n"
          "1 pointer down 3 400 300\n" // a second finger is not the primary pointer
          "2 pointer move 2 110 60\n"
          "2 pointer up 3 400 300\n"
          "3 pointer up 2 120 70\n");
    // A move with no finger down changes the position without pressing the button.
    frameAt(0.0);
    EXPECT_EQ(input.mousePosition(), glm::vec2(10.0f, 20.0f));
    EXPECT_FALSE(input.getMouseButton(0));
    frameAt(1.0);
    EXPECT_TRUE(input.getMouseButtonDown(0));
    // Fingers 2 and 3 land in the same frame; the first one in the file becomes the pointer and
    // the other leaves its position alone.
    EXPECT_EQ(input.pointerId(), 2);
    EXPECT_EQ(input.mousePosition(), glm::vec2(100.0f, 50.0f));
    frameAt(2.0);
    // Finger 3 lifts in this frame. That must not release the button, which belongs to finger 2.
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(110.0f, 60.0f));
    frameAt(3.0);
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(120.0f, 70.0f));
}

TEST_F(ScriptTest, CallsAreDueAtTheirTimeAndHandedOutOnce) {
    start("# restart, then pick graphics\n"
          "1.0 call GameManager GameManager.Restart\n"
          "1.0 call PauseM PauseM.ChangeGraph 2\n"
          "3.0 call Menu Menu.Quit\n");
    frameAt(0.5);
    EXPECT_TRUE(input.takeCalls().empty());
    frameAt(1.0);
    const std::vector<CallRequest> calls = input.takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].object, "GameManager");
    EXPECT_EQ(calls[0].component, "GameManager");
    EXPECT_EQ(calls[0].operation, "Restart");
    // A call without an argument carries an empty optional, while the 2 of the next call stays
    // text, as the script does not know what type the operation takes.
    EXPECT_FALSE(calls[0].argument.has_value());
    EXPECT_EQ(calls[0].line, 2);
    EXPECT_EQ(calls[1].component, "PauseM");
    EXPECT_EQ(calls[1].operation, "ChangeGraph");
    EXPECT_EQ(calls[1].argument, "2");
    EXPECT_EQ(calls[1].line, 3);
    // The call due at 3.0 is still waiting, so the script can't count as finished yet.
    EXPECT_FALSE(scripted->finished());

    // A later frame must not hand out the calls from 1.0 again.
    frameAt(1.5);
    EXPECT_TRUE(input.takeCalls().empty());
    frameAt(3.0);
    EXPECT_EQ(input.takeCalls().size(), 1u);
    EXPECT_TRUE(scripted->finished());
}

} // namespace
