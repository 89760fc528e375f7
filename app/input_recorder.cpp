#include "app/input_recorder.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/key_code.h"

#include <cstdio>
#include <stdexcept>

using namespace platform;

namespace {

// Round-trip text: 17 digits bring a double back exactly, 9 a float.
std::string exact(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}
std::string exact(float v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// A token as the script reader takes it back: quoted when it holds a space, a quote, a
// backslash or a #.
std::string token(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\"\\#") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* phaseName(PointerEvent::Phase p) {
    switch (p) {
    case PointerEvent::Phase::Down: return "down";
    case PointerEvent::Phase::Move: return "move";
    case PointerEvent::Phase::Up: return "up";
    }
    return "move";
}

} // namespace

InputRecorder::InputRecorder(std::unique_ptr<InputBackend> inner, const std::string& file, const std::string& header)
    : inner_(std::move(inner)), out_(file, std::ios::binary | std::ios::trunc), file_(file) {
    if (!out_) throw std::runtime_error("cannot write the recording '" + file + "'");
    out_ << header << "\n# each frame's time step, then what changed in it, at the frame clock it happened\n";
}

InputRecorder::~InputRecorder() {
    out_.flush();
    if (!out_) Log::error("cannot write the recording " + file_);
}

void InputRecorder::line(const std::string& text) { out_ << exact(clock_) << ' ' << text << '\n'; }

void InputRecorder::poll(double frameClock, RawInputState& state) {
    clock_ = frameClock;
    // The frame's own step, exactly as the loop handed it to the engine.
    if (const Engine* engine = Engine::current()) line("frame " + exact(engine->time().unscaledDeltaTime));
    for (AppEvent e : pending_) line("app " + std::string(appEventName(e)));
    pending_.clear();
    if (inner_) inner_->poll(frameClock, state);

    for (std::size_t i = 0; i < keyCodeCount; ++i) {
        if (state.keys.test(i) == last_.keys.test(i)) continue;
        line(std::string("key ") + (state.keys.test(i) ? "down " : "up ") +
             std::string(keyName(static_cast<KeyCode>(i))));
    }
    for (const auto& [axis, value] : state.axisOverrides) {
        auto before = last_.axisOverrides.find(axis);
        if (before == last_.axisOverrides.end() || before->second != value) line("axis " + axis + " " + exact(value));
    }
    for (const auto& [axis, value] : last_.axisOverrides) {
        if (!state.axisOverrides.contains(axis)) line("axis " + axis + " release");
    }
    // Pointer events as they came; fingers and script pointers keep their IDs, the mouse is -1.
    bool primaryMoved = false;
    for (const PointerEvent& e : state.pointerEvents) {
        const int id = e.touch ? e.id : -1;
        line(std::string("pointer ") + phaseName(e.phase) + " " + std::to_string(id) + " " + exact(e.position.x) + " " +
             exact(e.position.y));
        primaryMoved = primaryMoved || (id == state.pointer.id && e.position == state.pointer.position);
    }
    // The primary pointer moving with nothing pressed (a mouse hovering) shows in the mouse
    // position only: a move of a pointer that is not down says just that.
    if (!primaryMoved && !state.pointer.down && state.pointer.position != last_.pointer.position) {
        line("pointer move " + std::to_string(state.pointer.id) + " " + exact(state.pointer.position.x) + " " +
             exact(state.pointer.position.y));
    }
    // The motion sensors' readings as they change (tilt steering reads them).
    auto vector = [](const glm::vec3& v) { return exact(v.x) + " " + exact(v.y) + " " + exact(v.z); };
    const MotionState& motion = state.motion;
    if (motion.accelerometer && motion.accelerometer != last_.motion.accelerometer)
        line("sensor accelerometer " + vector(*motion.accelerometer));
    if (motion.gyro && motion.gyro != last_.motion.gyro) line("sensor gyro " + vector(*motion.gyro));
    if (motion.orientation != last_.motion.orientation &&
        (motion.orientation == ScreenOrientation::Landscape || motion.orientation == ScreenOrientation::LandscapeFlipped))
        line(std::string("sensor orientation ") +
             (motion.orientation == ScreenOrientation::Landscape ? "landscape" : "landscape-flipped"));
    last_.keys = state.keys;
    last_.axisOverrides = state.axisOverrides;
    last_.pointer = state.pointer;
    last_.motion = state.motion;
}

std::vector<AppEvent> InputRecorder::takeAppEvents() {
    std::vector<AppEvent> events = inner_ ? inner_->takeAppEvents() : std::vector<AppEvent>{};
    for (AppEvent e : events) line("app " + std::string(appEventName(e)));
    return events;
}

std::vector<CallRequest> InputRecorder::takeCalls() {
    std::vector<CallRequest> calls = inner_ ? inner_->takeCalls() : std::vector<CallRequest>{};
    for (const CallRequest& c : calls) {
        line("call " + token(c.object) + " " + token(c.component + "." + c.operation) +
             (c.argument ? " " + token(*c.argument) : ""));
    }
    return calls;
}
