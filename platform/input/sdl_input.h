// SdlInput: the window's input back end. Keyboard keys (by their position on the
// keyboard, so the layout does not matter) map onto KeyCodes, the left mouse button
// and the first finger onto the primary pointer, and a game controller onto the same
// axes and keys. Losing window focus releases everything, so no key stays held.
//
// The controller is reported as it is; InputBindings (in Input) turns it into the game's keys
// and axes. The motion sensors (accelerometer, gyro) are read where the device has them, and
// vibrate() rumbles the controller and the device's own haptic motor (a phone's vibrator).
#pragma once

#include "platform/input/controller_state.h"
#include "platform/input/haptics.h"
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

class SdlInput : public InputBackend, public HapticsBackend {
public:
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

    // Opens the motion sensors and the device's haptic motor (after SDL's sensor and haptic
    // subsystems are up); without them tilt has no readings and only controllers rumble.
    void openDevices();
    void vibrate(const VibrationRequest& request) override;
    // False from the moment the window loses focus (another app, a call) until it has it again.
    bool hasFocus() const { return focused_; }
    // The keyboard and controller map as text, one control a line.
    static std::string keyMapText();

private:
    void readController();
    void releaseEverything(RawInputState& state);
    void readMotion(MotionState& motion);

    std::vector<std::pair<KeyCode, bool>> pendingKeys_; // key, down; in event order
    std::bitset<keyCodeCount> keyboardHeld_, applied_;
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
    void* accelerometer_ = nullptr; // SDL_Sensor
    void* gyro_ = nullptr;
    void* haptic_ = nullptr;        // SDL_Haptic with rumble
    bool touchScreen_ = false;
};

} // namespace platform
