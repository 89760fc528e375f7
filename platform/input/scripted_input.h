// Recorded input for headless runs (`velocore --input SCRIPT`): one event a line,
//
//     TIME EVENT ARGS          # TIME in seconds of frame-clock time
//     0.5  key down UpArrow
//     1.0  axis Horizontal -0.4
//     2.0  pointer down 0 120 80   # ID X Y, pixels, origin lower left
//     3.0  call GameManager GameManager.Restart
//     4.0  sensor accelerometer 0 9.81 0   # m/s², the device's portrait axes, gravity included
//     4.0  sensor gyro 0 0 0.5             # rad/s
//     4.0  sensor orientation landscape-flipped   # or landscape (the default)
//     4.0  axis Vertical release       # the axis back to the keys' value
//     0.0  frame 0.016667              # a recorded frame's time step (see frameSteps)
//     4.0  app background          # or foreground, lowmemory, context-lost: what a phone's
//                                  # system would tell the app at that moment
//
// Pointer ID -1 is the mouse (its events are not touches); every other ID is a finger.
// Events apply in time order (lines with equal times keep file order), each in the first
// frame whose clock has reached its time. Tokens may be double-quoted to hold spaces
// ("Main Camera"); inside quotes \" and \\ escape, and # does not start a comment.
#pragma once

#include "platform/input/input_backend.h"
#include "platform/input/key_code.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A script that cannot be read; the message reads "SOURCE:LINE: what was wrong".
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedInput : public InputBackend {
public:
    // `sourceName` only labels error messages. Throws InputScriptError on the first bad line.
    static ScriptedInput parse(std::string_view text, std::string_view sourceName);
    // Throws InputScriptError if the file cannot be read, is larger than maxScriptBytes or
    // holds a bad line.
    static ScriptedInput load(const std::filesystem::path& file);
    // A recorded hour of play at 60 frames a second is a few megabytes.
    static constexpr std::size_t maxScriptBytes = 64u * 1024 * 1024;

    void poll(double frameClock, RawInputState& state) override;
    std::vector<CallRequest> takeCalls() override;
    std::vector<AppEvent> takeAppEvents() override;

    const std::string& sourceName() const { return source; }
    // The time steps of a recorded run's frames, in file order (`frame` lines): a replay runs
    // these frames with these steps. Empty for a script written by hand.
    const std::vector<float>& frameSteps() const { return steps; }
    // Every event has been applied.
    bool finished() const { return next == events.size(); }

private:
    enum class Kind { KeyDown, KeyUp, Axis, AxisRelease, PointerDown, PointerMove, PointerUp, Call, App, Accelerometer, Gyro, Orientation };

    struct Event {
        double time = 0.0; // seconds of frame clock
        Kind kind = Kind::KeyDown;
        KeyCode key = KeyCode::None;
        std::string axis;
        float value = 0.0f;
        int pointerId = 0;
        glm::vec2 position{0.0f, 0.0f};
        glm::vec3 reading{0.0f};
        ScreenOrientation orientation = ScreenOrientation::Landscape;
        CallRequest call;
        AppEvent app = AppEvent::Background;
    };

    ScriptedInput() = default;

    std::string source;
    std::vector<Event> events; // sorted by time
    std::vector<float> steps;  // seconds, one a recorded frame
    std::size_t next = 0;      // first event not yet applied
    std::vector<CallRequest> dueCalls;
    std::vector<AppEvent> dueAppEvents;
    std::set<int> downIds; // script pointers held down
};

} // namespace platform
