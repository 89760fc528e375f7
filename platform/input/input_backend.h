// The source of raw input for Input: a window back end (keyboard, mouse, touch) or a
// recorded script for headless runs. Input owns one and polls it once per frame.
#pragma once

#include "platform/core/app_event.h"
#include "platform/input/key_code.h"

#include <bitset>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The primary pointer: the mouse, or the first finger down on a touch screen.
struct RawPointer {
    bool down = false;
    glm::vec2 position{0.0f, 0.0f}; // screen pixels, origin lower left
    int id = 0;
};

// One change of one pointer: every finger, the mouse and each script pointer on its own.
// The UI routes these, in order, to the controls under them.
struct PointerEvent {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    int id = 0;                     // -1 the mouse; fingers and script pointers by their own id
    glm::vec2 position{0.0f, 0.0f}; // screen pixels, origin lower left
    bool touch = true;              // a finger, or a script line standing in for one
};

// What the devices look like right now. A back end edits it in place each frame, so a key
// stays held until something releases it.
struct RawInputState {
    std::bitset<keyCodeCount> keys; // indexed by keyIndex(KeyCode); set = held
    RawPointer pointer;
    // Axis name -> value that replaces the key-driven value of that axis.
    std::map<std::string, float> axisOverrides;
    // Pointer changes since the last frame; Input hands them to the frame and clears them.
    std::vector<PointerEvent> pointerEvents;

    bool held(KeyCode key) const { return keys.test(keyIndex(key)); }
    void setHeld(KeyCode key, bool isHeld) { keys.set(keyIndex(key), isHeld); }
};

// A request to call a reflected operation on a component: "call OBJECT COMPONENT.OPERATION [ARG]".
struct CallRequest {
    std::string object;
    std::string component;
    std::string operation;
    std::optional<std::string> argument;
    int line = 0; // where it came from, for error messages
};

class InputBackend {
public:
    virtual ~InputBackend() = default;

    // Bring `state` up to date for the frame whose frame clock reads `frameClock`
    // (seconds since the run started, not scaled by the game's time scale).
    virtual void poll(double frameClock, RawInputState& state) = 0;

    // Call requests that became due in the polls so far; each is handed out once.
    virtual std::vector<CallRequest> takeCalls() { return {}; }
    // App events (an input script's `app` lines) that became due; each is handed out once.
    virtual std::vector<AppEvent> takeAppEvents() { return {}; }
};

} // namespace platform
