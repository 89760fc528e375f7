// SdlInput: the window's input back end. Keyboard keys (by their position on the
// keyboard, so the layout does not matter) map onto KeyCodes, the left mouse button
// and the first finger onto the primary pointer, and a game controller onto the same
// axes and keys. Losing window focus releases everything, so no key stays held.
//
// Controller map (printed by keyMapText):
//   left stick up/down      "Vertical" (right trigger forward, left trigger back when the stick rests)
//   left stick left/right   "Horizontal"
//   A  full throttle (Alpha2)     B  rear brake (X)          X  reverse (C)
//   Y  stability mode (Z)         LB / RB  lean left / right (Q / E)
//   d-pad up / down  weight forward / back (F / V)           d-pad left  L
//   Back  restart bike (R)        Start  pause (Escape)
//   right stick click  full restart (RightShift)             left stick click  Space
// The sticks and triggers only replace an axis while they are out of their dead zone, so
// the keyboard keeps working with a controller plugged in.
#pragma once

#include "platform/input/input_backend.h"
#include "platform/input/key_code.h"

#include <bitset>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

union SDL_Event;

namespace platform {

enum class ControllerButton {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, LeftStick, RightStick,
    Count
};

// One controller as it is right now. Stick axes in [-1, 1] with up and right positive;
// triggers in [0, 1].
struct ControllerState {
    bool connected = false;
    float leftX = 0.0f, leftY = 0.0f;
    float leftTrigger = 0.0f, rightTrigger = 0.0f;
    std::bitset<static_cast<std::size_t>(ControllerButton::Count)> buttons;

    void press(ControllerButton b, bool down = true) { buttons.set(static_cast<std::size_t>(b), down); }
};

// What a controller state means to the game.
struct ControllerInput {
    std::bitset<keyCodeCount> keys;    // keys the controller holds
    std::optional<float> vertical;     // set only out of the dead zone
    std::optional<float> horizontal;
};

class SdlInput : public InputBackend {
public:
    static constexpr float deadZone = 0.2f; // stick and trigger travel that counts as rest

    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Feeds one SDL event (the window hands over every event it polls).
    void handleEvent(const SDL_Event& event);
    void poll(double frameClock, RawInputState& state) override;

    // Size of the drawable in pixels and pixels per window point, for pointer positions
    // (origin lower left, in pixels).
    void setSurface(int drawableWidth, int drawableHeight, float pixelsPerPoint);
    // Uses this state instead of a real controller (tests, or a device read elsewhere).
    void setControllerState(const ControllerState& state);

    // The mapping of a controller onto the game's axes and keys.
    static ControllerInput mapController(const ControllerState& state);
    static const std::vector<std::pair<ControllerButton, KeyCode>>& buttonMap();
    // False from the moment the window loses focus (another app, a call) until it has it again.
    bool hasFocus() const { return focused_; }
    // The keyboard and controller map as text, one control a line.
    static std::string keyMapText();

private:
    void readController();
    void releaseEverything(RawInputState& state);

    std::vector<std::pair<KeyCode, bool>> pendingKeys_; // key, down; in event order
    std::bitset<keyCodeCount> keyboardHeld_, controllerHeld_, applied_;
    std::optional<RawPointer> pendingPointer_;
    std::optional<long long> primaryFinger_;
    std::vector<PointerEvent> pendingEvents_; // every pointer's changes since the last poll
    std::map<long long, int> fingerIds_;      // SDL finger -> the pointer id the UI sees
    bool mouseHeld_ = false;
    bool releaseAll_ = false;
    bool focused_ = true;
    int drawableWidth_ = 1280, drawableHeight_ = 720;
    float pixelsPerPoint_ = 1.0f;
    void* controller_ = nullptr; // SDL_GameController
    bool synthetic_ = false;
    ControllerState pad_;
    bool ownsVertical_ = false, ownsHorizontal_ = false;
};

} // namespace platform
