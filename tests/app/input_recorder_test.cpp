// The recorder's script read back by the script reader gives the game the same input,
// frame by frame: keys, axis overrides set and released, finger and mouse pointers (a
// mouse event is no touch), a hovering mouse, calls with spaces in them, app events, the
// motion sensors; and frame lines
// give the replay its frame steps.
#include "app/input_recorder.h"
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace platform;

namespace {

// Changes the state as a window's devices would, one step a frame.
class Devices : public InputBackend {
public:
    // One step per poll, in order; once they run out, further polls leave the state as it was.
    std::vector<std::function<void(RawInputState&, std::vector<CallRequest>&)>> frames;
    void poll(double, RawInputState& state) override {
        if (next < frames.size()) frames[next++](state, calls);
    }
    // Hands the calls over and leaves the list empty, so each call is reported once.
    std::vector<CallRequest> takeCalls() override { return std::exchange(calls, {}); }
    // poll has already moved `next` on, so 5 means the fifth step has just run: the app event
    // belongs to frame 5, the one in which the mouse hovers.
    std::vector<AppEvent> takeAppEvents() override { return next == 5 ? std::vector{AppEvent::Background} : std::vector<AppEvent>{}; }

private:
    std::size_t next = 0;
    std::vector<CallRequest> calls;
};

// What the game could observe in one frame. The defaulted comparison is exact, floats included, so
// a value that lost a digit in the script would fail the test.
struct Seen {
    std::bitset<keyCodeCount> keys;
    std::map<std::string, float> axes;
    bool pointerDown;
    glm::vec2 pointer;
    std::vector<std::tuple<int, int, float, float, bool>> events; // phase, id, x, y, touch
    std::vector<std::string> calls;
    std::vector<AppEvent> app;
    std::optional<glm::vec3> accelerometer, gyro;
    ScreenOrientation orientation;
    bool operator==(const Seen&) const = default;
};

// Run once after each poll, on the recorder and on the replay alike, because it takes the app
// events and calls from the backend and empties the pointer events.
Seen seen(RawInputState& s, InputBackend& b) {
    Seen out{s.keys, s.axisOverrides, s.pointer.down, s.pointer.position, {}, {}, b.takeAppEvents(),
             s.motion.accelerometer, s.motion.gyro, s.motion.orientation};
    for (const PointerEvent& e : s.pointerEvents)
        out.events.emplace_back(static_cast<int>(e.phase), e.id, e.position.x, e.position.y, e.touch);
    // A call without an argument shows as "-", which keeps it apart from one with an empty
    // argument.
    for (const CallRequest& c : b.takeCalls()) out.calls.push_back(c.object + "|" + c.component + "." + c.operation + "|" + c.argument.value_or("-"));
    s.pointerEvents.clear(); // as Input does after each poll
    return out;
}

TEST(InputRecorder, TheRecordingReplaysTheSameInputFrameByFrame) {
    auto devices = std::make_unique<Devices>();
    using S = RawInputState;
    using C = std::vector<CallRequest>;
    // Filled before the recorder takes ownership of the devices, as the pointer is null after that
    // move. State carries over between steps, so each one sets only what changes.
    devices->frames = {
        [](S& s, C&) { s.setHeld(KeyCode::UpArrow, true); },
        [](S& s, C&) { s.axisOverrides["Vertical"] = 0.123456789f; s.setHeld(KeyCode::Alpha2, true); },
        [](S& s, C&) {
            s.pointer = {true, {780.25f, 108.5f}, 3};
            s.pointerEvents.push_back({PointerEvent::Phase::Down, 3, {780.25f, 108.5f}, true});
        },
        [](S& s, C& c) {
            s.pointerEvents.push_back({PointerEvent::Phase::Move, 3, {780.25f, 160.0f}, true});
            s.pointer.position = {780.25f, 160.0f};
            // Spaces, quotes and a # in the argument, all of which have to survive being written
            // as one script line.
            c.push_back({"Main Camera", "camSwitcher", "Switch", std::string("a \"quoted\" #1"), 0});
        },
        [](S& s, C&) {
            s.pointerEvents.push_back({PointerEvent::Phase::Up, 3, {780.25f, 160.0f}, true});
            s.pointer = {false, {780.25f, 160.0f}, 3};
            // Erasing the override is not the same as setting it to 0: the replay has to drop the
            // map entry too.
            s.axisOverrides.erase("Vertical");
            s.setHeld(KeyCode::Alpha2, false);
        },
        [](S& s, C&) {
            // Only the pointer's position changes here, with no event pushed, so the recording
            // must carry a hover by itself.
            s.pointer = {false, {400.0f, 300.0f}, -1}; // the mouse hovers
            s.motion.accelerometer = glm::vec3(0.1f, 9.80665f, -0.333333f);
            s.motion.gyro = glm::vec3(0.01f, -0.02f, 0.5f);
            s.motion.orientation = ScreenOrientation::LandscapeFlipped;
        },
        [](S& s, C&) {
            s.pointer = {true, {400.0f, 300.0f}, -1};
            s.pointerEvents.push_back({PointerEvent::Phase::Down, -1, {400.0f, 300.0f}, false});
        },
        [](S& s, C&) {
            // The button comes up one pixel away from where it went down, with no Move event in
            // between.
            s.pointer = {false, {401.0f, 299.0f}, -1};
            s.pointerEvents.push_back({PointerEvent::Phase::Up, -1, {401.0f, 299.0f}, false});
            s.setHeld(KeyCode::UpArrow, false);
        },
    };
    // The process id keeps test processes running side by side out of each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velocore_recorder_" + std::to_string(::getpid()) + ".rec");
    std::vector<Seen> live;
    std::vector<double> clocks;
    {
        // The inner scope destroys the recorder before the file is loaded below, so nothing is
        // still waiting to be written.
        InputRecorder recorder(std::move(devices), file.string(), "# velocore recording: test");
        RawInputState state;
        for (int f = 1; f <= 8; ++f) {
            // Frame 1 falls at about 0.01677 s and frame 8 at 0.13973 s, each step 0.0002 s longer
            // than the one before.
            const double clock = f * (1.0 / 60.0) + 0.0001 * f * f; // uneven, as a window's frames are
            clocks.push_back(clock);
            recorder.poll(clock, state);
            // Calls and app events are asked of the recorder, so it has to pass on what it takes
            // from the devices.
            live.push_back(seen(state, recorder));
        }
    }
    ScriptedInput replay = ScriptedInput::load(file);
    // The replay starts from a blank state and polls at the recorded clocks, so whatever matches
    // must have come from the script.
    RawInputState state;
    for (std::size_t f = 0; f < clocks.size(); ++f) {
        replay.poll(clocks[f], state);
        EXPECT_EQ(seen(state, replay), live[f]) << "frame " << f + 1;
    }
    std::filesystem::remove(file);
}

TEST(InputRecorder, FrameLinesAreTheReplaysStepsAndAxesCanBeReleased) {
    ScriptedInput script = ScriptedInput::parse("0 frame 0.0166666675\n0.0166 frame 0.0487769693\n"
                                                "0 axis Vertical 0.5\n1 axis Vertical release\n",
                                                "test");
    EXPECT_EQ(script.frameSteps(), (std::vector<float>{0.0166666675f, 0.0487769693f}));
    RawInputState state;
    // At 0.5 s the axis line of 0 s applies and the release at 1 s does not yet; the poll at
    // exactly 1.0 s includes it.
    script.poll(0.5, state);
    EXPECT_EQ(state.axisOverrides.at("Vertical"), 0.5f);
    script.poll(1.0, state);
    EXPECT_FALSE(state.axisOverrides.contains("Vertical"));
    // Steps of zero, below zero or far too long, a missing or surplus number and a misspelt
    // release are each refused with an exception.
    for (const char* bad : {"0 frame 0\n", "0 frame -1\n", "0 frame 4000\n", "0 frame\n", "0 frame 0.1 0.2\n",
                            "0 axis Vertical releases\n"}) {
        EXPECT_THROW(ScriptedInput::parse(bad, "bad"), InputScriptError) << bad;
    }
}

} // namespace
