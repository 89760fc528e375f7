// The source of raw input for Input: a window back end (keyboard, mouse, touch) or a
// recorded script for headless runs. Input owns one and polls it once per frame.
#pragma once

#include "platform/core/app_event.h"
#include "platform/input/controller_state.h"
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

// Which way up the landscape screen is held, for the motion sensors: Landscape has the
// device's right side (in portrait) up, LandscapeFlipped its left side.
enum class ScreenOrientation { Landscape, LandscapeFlipped, Portrait, PortraitFlipped };

// The motion sensors' latest readings in the device's own portrait axes (x right, y up, z out
// of the screen toward the player). The accelerometer includes gravity, so a device at rest
// reads 9.81 m/s² pointing away from the ground.
struct MotionState {
    std::optional<glm::vec3> accelerometer; // m/s²; nothing until a reading has come
    std::optional<glm::vec3> gyro;          // rad/s about each axis, right-handed
    ScreenOrientation orientation = ScreenOrientation::Landscape;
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
    // The first game controller, as it is (the bindings turn it into keys and axes).
    ControllerState controller;
    MotionState motion;
    // The device has a touch screen (a phone or tablet), so phone-like defaults apply.
    bool touchScreen = false;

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
