// Parser and player for input scripts.
#include "platform/input/scripted_input.h"

#include "platform/math/checked_number.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <optional>

namespace platform {

namespace {

// Scripts write times like 0.1 that frame clocks built by summing 1/60 only reach to within
// rounding; an event must not slip a whole frame because of that.
constexpr double clockEpsilon = 1e-9;

// Script times: from the start of the run to about 30 years, as the run length allows.
constexpr ValueRange scriptTime{0.0, 1e9};
// An axis is a stick or key position; the control hub and the bike rely on -1 .. 1.
constexpr ValueRange axisValue{-1.0, 1.0};
// Pointer positions in screen pixels: well off any screen is allowed (a drag past the edge), but
// not so far that a distance squared overflows a float.
constexpr ValueRange pointerPixels{-1e6, 1e6};
// Far beyond what phone sensors report (a few g, a few turns a second), short of nonsense.
constexpr ValueRange accelerometerRange{-1000.0, 1000.0}; // m/s²
constexpr ValueRange gyroRange{-100.0, 100.0};            // rad/s
// A recorded frame's time step: a microsecond at least (a frame of no time would record
// nothing), an hour at most (a stalled window, not a frame of a game).
constexpr ValueRange frameStep{1e-6, 3600.0};
// The pointer ID of the mouse, as the window's back end has it: its events are no touches.
constexpr int mouseId = -1;


// A fixed set that does not depend on the locale. '\r' counts as space so that scripts with CRLF
// line ends parse the same; '\n' is left out because parse has already cut the text there.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One script line being read token by token; every complaint names the source and line.
class LineReader {
public:
    // Splits at once, so an unclosed quote throws before parse looks at the first token. The
    // source name is kept as a view and must outlive the reader.
    LineReader(std::string_view source, int line, std::string_view text) : source(source), line(line) {
        split(text);
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw InputScriptError(std::string(source) + ":" + std::to_string(line) + ": " + message);
    }

    bool empty() const { return tokens.empty(); }
    bool more() const { return cursor < tokens.size(); }

    // The next token; `what` names it if it is missing.
    const std::string& take(std::string_view what) {
        // The hint is empty until setUsage has run, so a line that lacks its time or event name
        // gets the plain message.
        if (!more()) fail("missing " + std::string(what) + usageHint());
        // The reference points into tokens, which no longer changes after construction, so parse
        // can hold on to it while it takes further tokens.
        return tokens[cursor++];
    }

    // No tokens may be left.
    void end() const {
        if (more()) fail("unexpected extra argument '" + tokens[cursor] + "'" + usageHint());
    }

    void setUsage(std::string_view text) { usage = text; }

    // A number in `range`, read by the one checked reader; `what` names it in a complaint.
    double number(const std::string& token, std::string_view what, std::string_view name,
                  const ValueRange& range) const {
        const std::optional<double> value = parseDecimal(token);
        if (!value) fail("expected a number for " + std::string(what) + ", got '" + token + "'");
        if (!range.contains(*value))
            fail(std::string(name) + " '" + token + "' is out of range (expected " + range.text() + ")");
        return *value;
    }

    int integer(const std::string& token, std::string_view what) const {
        const std::optional<long long> value = parseWholeNumber(token);
        if (!value || !std::in_range<int>(*value))
            fail("expected an integer for " + std::string(what) + ", got '" + token + "'");
        return static_cast<int>(*value);
    }

private:
    std::string usageHint() const { return usage.empty() ? "" : " (expected '" + usage + "')"; }

    // Cuts the line into tokens at spaces; quotes keep spaces and '#' inside one token. For
    // example, 0.5 call "Main Menu" Hud.Open # note gives four tokens: 0.5, call, Main Menu and
    // Hud.Open.
    void split(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (isSpace(text[i])) {
                ++i;
                continue;
            }
            if (text[i] == '#') break;
            std::string token;
            if (text[i] == '"') {
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    char c = text[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    // A backslash escapes only a quote or another backslash. Before any other
                    // character it is kept as text, so a\b in quotes stays three characters long.
                    if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) c = text[i++];
                    token += c;
                }
                if (!closed) fail("unterminated quoted text");
                // Without this check, text glued to a closing quote would quietly become a token
                // of its own.
                if (i < text.size() && !isSpace(text[i]) && text[i] != '#')
                    fail("expected a space after the closing quote");
            } else {
                while (i < text.size() && !isSpace(text[i]) && text[i] != '#')
                    token += text[i++];
            }
            // An empty pair of quotes also reaches this line and gives an empty token, so a call
            // can pass an empty argument, which differs from passing none.
            tokens.push_back(std::move(token));
        }
    }

    std::string_view source;
    int line;
    std::vector<std::string> tokens;
    std::size_t cursor = 0;
    std::string usage;
};

} // namespace

ScriptedInput ScriptedInput::parse(std::string_view text, std::string_view sourceName) {
    ScriptedInput script;
    script.source = sourceName;

    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        ++lineNumber;
        LineReader line(sourceName, lineNumber, text.substr(start, stop - start));
        start = stop + 1;
        if (line.empty()) continue;

        Event event;
        const std::string& timeText = line.take("time");
        event.time = line.number(timeText, "the time in seconds", "time", scriptTime);

        const std::string& name = line.take("event (key, axis, pointer, call, app, frame or sensor)");
        if (name == "key") {
            line.setUsage("TIME key down|up KEYNAME");
            const std::string& action = line.take("key action");
            if (action == "down") {
                event.kind = Kind::KeyDown;
            } else if (action == "up") {
                event.kind = Kind::KeyUp;
            } else {
                line.fail("unknown key action '" + action + "' (expected down or up)");
            }
            const std::string& keyText = line.take("key name");
            const std::optional<KeyCode> key = keyFromName(keyText);
            if (!key) line.fail("unknown key name '" + keyText + "'");
            event.key = *key;
        } else if (name == "axis") {
            line.setUsage("TIME axis NAME VALUE|release");
            event.kind = Kind::Axis;
            event.axis = line.take("axis name");
            // The input kit has these two axes; anything else would be read by nobody.
            if (event.axis != "Vertical" && event.axis != "Horizontal")
                line.fail("unknown axis name '" + event.axis + "' (expected Vertical or Horizontal)");
            const std::string& valueText = line.take("axis value");
            if (valueText == "release") {
                event.kind = Kind::AxisRelease; // back to the value the keys give
            } else {
                event.value = static_cast<float>(line.number(valueText, "the axis value", "axis value", axisValue));
            }
        } else if (name == "pointer") {
            line.setUsage("TIME pointer down|move|up ID X Y");
            const std::string& action = line.take("pointer action");
            if (action == "down") {
                event.kind = Kind::PointerDown;
            } else if (action == "move") {
                event.kind = Kind::PointerMove;
            } else if (action == "up") {
                event.kind = Kind::PointerUp;
            } else {
                line.fail("unknown pointer action '" + action + "' (expected down, move or up)");
            }
            event.pointerId = line.integer(line.take("pointer ID"), "the pointer ID");
            event.position.x = static_cast<float>(line.number(line.take("X"), "X", "pointer X", pointerPixels));
            event.position.y = static_cast<float>(line.number(line.take("Y"), "Y", "pointer Y", pointerPixels));
        } else if (name == "call") {
            line.setUsage("TIME call OBJECT COMPONENT.OPERATION [ARG]");
            event.kind = Kind::Call;
            event.call.line = lineNumber;
            event.call.object = line.take("object name");
            const std::string& target = line.take("COMPONENT.OPERATION");
            const std::size_t dot = target.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == target.size() ||
                target.find('.', dot + 1) != std::string::npos)
                line.fail("expected COMPONENT.OPERATION, got '" + target + "'");
            event.call.component = target.substr(0, dot);
            event.call.operation = target.substr(dot + 1);
            if (line.more()) event.call.argument = line.take("argument");
        } else if (name == "frame") {
            line.setUsage("TIME frame SECONDS");
            const double step = line.number(line.take("frame time step"), "the frame time step", "frame time step",
                                            frameStep);
            line.end();
            script.steps.push_back(static_cast<float>(step));
            continue;
        } else if (name == "app") {
            line.setUsage("TIME app background|foreground|lowmemory|context-lost");
            event.kind = Kind::App;
            const std::string& what = line.take("app event");
            const std::optional<AppEvent> app = appEventFromName(what);
            // The system alone ends an app; a script quits through the game's own Quit.
            if (!app || *app == AppEvent::Terminating)
                line.fail("unknown app event '" + what + "' (expected background, foreground, lowmemory or context-lost)");
            event.app = *app;
        } else if (name == "sensor") {
            line.setUsage("TIME sensor accelerometer|gyro X Y Z, or TIME sensor orientation landscape|landscape-flipped");
            const std::string& which = line.take("sensor (accelerometer, gyro or orientation)");
            if (which == "orientation") {
                event.kind = Kind::Orientation;
                const std::string& way = line.take("orientation");
                if (way == "landscape") {
                    event.orientation = ScreenOrientation::Landscape;
                } else if (way == "landscape-flipped") {
                    event.orientation = ScreenOrientation::LandscapeFlipped;
                } else {
                    line.fail("unknown orientation '" + way + "' (expected landscape or landscape-flipped)");
                }
            } else {
                if (which == "accelerometer") {
                    event.kind = Kind::Accelerometer;
                } else if (which == "gyro") {
                    event.kind = Kind::Gyro;
                } else {
                    line.fail("unknown sensor '" + which + "' (expected accelerometer, gyro or orientation)");
                }
                const ValueRange& range = event.kind == Kind::Gyro ? gyroRange : accelerometerRange;
                for (int i = 0; i < 3; ++i) {
                    const char* axis = i == 0 ? "X" : i == 1 ? "Y" : "Z";
                    event.reading[i] =
                        static_cast<float>(line.number(line.take(axis), axis, which + " " + axis, range));
                }
            }
        } else {
            line.fail("unknown event '" + name + "' (expected key, axis, pointer, call, app, frame or sensor)");
        }
        line.end();
        script.events.push_back(std::move(event));
    }

    // Stable, so lines with the same time apply in the order written.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

ScriptedInput ScriptedInput::load(const std::filesystem::path& file) {
    // A directory opens as a stream with nothing in it, which would play as an empty script.
    if (std::error_code error; std::filesystem::is_directory(file, error))
        throw InputScriptError("input script '" + file.string() + "' is a directory");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw InputScriptError("cannot open input script '" + file.string() + "': " + std::strerror(errno));
    // Read in pieces up to a bound: /dev/zero or a pipe that never ends would otherwise grow
    // until the allocation fails.
    std::string text;
    char piece[65536];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxScriptBytes) {
            throw InputScriptError("input script '" + file.string() + "' is larger than " +
                                   std::to_string(maxScriptBytes / (1024 * 1024)) + " MiB");
        }
    }
    if (in.bad()) throw InputScriptError("cannot read input script '" + file.string() + "'");
    return parse(text, file.string());
}

void ScriptedInput::poll(double frameClock, RawInputState& state) {
    // A press and its release due in the same frame would cancel out and the game would never
    // see the key. So once a key (or the pointer) has changed this frame, the event that would
    // change it back, and everything after it, waits for the next frame.
    std::bitset<keyCodeCount> keysChanged;
    bool pointerChanged = false;

    for (; next < events.size() && events[next].time <= frameClock + clockEpsilon; ++next) {
        const Event& event = events[next];
        RawPointer& pointer = state.pointer;
        switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const bool down = event.kind == Kind::KeyDown;
            if (state.held(event.key) == down) break;
            if (keysChanged.test(keyIndex(event.key))) return;
            state.setHeld(event.key, down);
            keysChanged.set(keyIndex(event.key));
            break;
        }
        case Kind::Axis:
            state.axisOverrides[event.axis] = event.value;
            break;
        case Kind::AxisRelease:
            state.axisOverrides.erase(event.axis);
            break;
        case Kind::PointerDown: {
            // Every script pointer goes to the UI on its own; the first one down is also the
            // primary pointer (others leave it alone).
            const bool primary = !pointer.down || pointer.id == event.pointerId;
            if (primary && !pointer.down) {
                if (pointerChanged) return;
                pointerChanged = true;
            }
            if (primary) pointer = {true, event.position, event.pointerId};
            if (downIds.insert(event.pointerId).second) {
                state.pointerEvents.push_back({PointerEvent::Phase::Down, event.pointerId, event.position, event.pointerId != mouseId});
            }
            break;
        }
        case Kind::PointerMove:
            if (!pointer.down || pointer.id == event.pointerId) {
                pointer.position = event.position;
                pointer.id = event.pointerId;
            }
            if (downIds.contains(event.pointerId)) {
                state.pointerEvents.push_back({PointerEvent::Phase::Move, event.pointerId, event.position, event.pointerId != mouseId});
            }
            break;
        case Kind::PointerUp:
            if (pointer.down && pointer.id == event.pointerId) {
                if (pointerChanged) return;
                pointerChanged = true;
                pointer = {false, event.position, event.pointerId};
            }
            if (downIds.erase(event.pointerId) > 0) {
                state.pointerEvents.push_back({PointerEvent::Phase::Up, event.pointerId, event.position, event.pointerId != mouseId});
            }
            break;
        case Kind::Call:
            dueCalls.push_back(event.call);
            break;
        case Kind::App:
            dueAppEvents.push_back(event.app);
            break;
        case Kind::Accelerometer:
            state.motion.accelerometer = event.reading;
            break;
        case Kind::Gyro:
            state.motion.gyro = event.reading;
            break;
        case Kind::Orientation:
            state.motion.orientation = event.orientation;
            break;
        }
    }
}

std::vector<CallRequest> ScriptedInput::takeCalls() {
    // Swaps in an empty list, so calls pile up over several polls until they are taken and are not
    // handed out again.
    return std::exchange(dueCalls, {});
}

std::vector<AppEvent> ScriptedInput::takeAppEvents() {
    return std::exchange(dueAppEvents, {});
}

} // namespace platform
