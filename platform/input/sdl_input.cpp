// The SDL input back end; see sdl_input.h.
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Collects SDL's events between frames and turns them into one RawInputState a frame. handleEvent
// translates each event as it arrives and queues key and pointer changes, while poll drains those
// queues and samples the controller and motion sensors directly. Pointer positions become pixels
// on arrival, so setSurface has to be current before the events it should affect. A focus loss is
// only flagged by handleEvent, and the next poll carries out the release before it applies
// anything else.
std::optional<KeyCode> keyFromScancode(SDL_Scancode s) {
    // SDL's letters are consecutive and this relies on KeyCode's being so too: SDL_SCANCODE_C is
    // two past A, so it gives KeyCode::A + 2. The digit and function key ranges below work the
    // same way.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    }
    // The main row runs 1..9 then 0.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    }
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    }
    switch (s) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape; // the phone's back key
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    // A key without a mapping yields nothing, and handleEvent then queues nothing for it.
    default: return std::nullopt;
    }
}

// SDL axes run from -32768 to 32767, so full negative deflection divides to about -1.00003; the
// clamp brings it back to exactly -1.
float axisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f, -1.0f, 1.0f);
}

} // namespace

SdlInput::SdlInput() = default;

// The handles are owned here and stay null until opened. They are closed through SDL, so this
// object has to be destroyed before SDL shuts down.
SdlInput::~SdlInput() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
    if (gyro_) SDL_SensorClose(static_cast<SDL_Sensor*>(gyro_));
    if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
}

void SdlInput::openDevices() {
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            const SDL_SensorType type = SDL_SensorGetDeviceType(i);
            // The first sensor of each type is kept. If opening it fails the handle stays null,
            // and a later sensor of the same type gets its turn.
            if (type == SDL_SENSOR_ACCEL && !accelerometer_) accelerometer_ = SDL_SensorOpen(i);
            if (type == SDL_SENSOR_GYRO && !gyro_) gyro_ = SDL_SensorOpen(i);
        }
    }
    // Sampled once here and copied into the state by each poll; it reads false until openDevices
    // has run.
    touchScreen_ = SDL_GetNumTouchDevices() > 0;
    // A phone's vibrator is SDL's first haptic device; a desktop usually has none.
    if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0) {
        SDL_Haptic* haptic = SDL_HapticOpen(0);
        // SDL plays a rumble only after SDL_HapticRumbleInit has succeeded, so haptic_ is set only
        // then and vibrate() needs no check beyond null. A device that fails either test is closed
        // at once, because the destructor would not know of it.
        if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            haptic_ = haptic;
        } else if (haptic) {
            SDL_HapticClose(haptic);
        }
    }
}

void SdlInput::vibrate(const VibrationRequest& request) {
    const float strength = std::clamp(request.strength, 0.0f, 1.0f);
    // Durations are held to 0 to 5 seconds: 0.25 gives 250 ms and 9 gives 5000 ms. Clamping before
    // the cast also matters because converting a negative float to an unsigned integer is
    // undefined.
    const auto ms = static_cast<Uint32>(std::clamp(request.seconds, 0.0f, 5.0f) * 1000.0f);
    if (controller_) {
        // SDL takes motor levels as 0 to 65535. Strength 0.5 becomes 32767 for the low motor and
        // 16383 for the high one.
        const auto level = static_cast<Uint16>(strength * 65535.0f);
        // The low-frequency motor carries impacts; the high one a lighter buzz on top.
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level,
                                 static_cast<Uint16>(level / 2), ms);
    }
    if (haptic_) SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), strength, ms);
}

// This is fixed text, not derived from the bindings, so a changed control has to be changed here
// by hand as well.
std::string SdlInput::keyMapText() {
    return "keys:\n"
           "  Up/W  throttle        Down/S  front brake   Left/A Right/D  steer\n"
           "  2  full throttle (wheelie)      X  rear brake\n"
           "  C  reverse on/off (standing still; then Up backs up)\n"
           "  F / V  weight forward / back    Q / E  lean left / right\n"
           "  Z  stability mode     R  restart bike where it lies\n"
           "  R + Right Shift  restart at the start point\n"
           "  U  use a zone (another bike, another level)     hold L  the page of keys\n"
           "  Escape  back to the main menu   F3  physics debug lines   F11 or Alt+Return  fullscreen\n"
           "controller:\n"
           "  left stick  throttle/brake and steer; triggers  throttle / brake\n"
           "  A  full throttle      B  rear brake         X  reverse            Y  stability mode\n"
           "  LB / RB  lean left / right      d-pad up / down  weight forward / back\n"
           "  Back  restart bike    Back + right stick click  restart at the start point\n";
}

void SdlInput::setSurface(int drawableWidth, int drawableHeight, float pixelsPerPoint) {
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
    // A zero or negative scale falls back to 1, since it would otherwise collapse or mirror every
    // mouse position.
    pixelsPerPoint_ = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
}

void SdlInput::setControllerState(const ControllerState& state) {
    // Nothing in this class clears the flag again: from here on no controller is opened or read,
    // and pad_ holds the given state. The focus rule in poll still applies to it.
    synthetic_ = true;
    pad_ = state;
}

void SdlInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The system repeats key-down while a key is held. A repeat would press a key again after
        // a focus loss had released it, and one arriving in the same frame as the release would
        // delay that release by a poll.
        if (event.key.repeat) break;
        if (auto key = keyFromScancode(event.key.keysym.scancode)) {
            pendingKeys_.emplace_back(*key, event.type == SDL_KEYDOWN);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. The finger cases below
        // handle the touches themselves, so letting these through would count each touch twice.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
        // Mouse coordinates are window points from the top left, so they are scaled first and then
        // flipped. With 2 pixels a point and a drawable 1440 high, y = 100 becomes 1440 - 200 =
        // 1240.
        pendingPointer_ = RawPointer{event.type == SDL_MOUSEBUTTONDOWN,
                                     {static_cast<float>(event.button.x) * pixelsPerPoint_,
                                      static_cast<float>(drawableHeight_) -
                                          static_cast<float>(event.button.y) * pixelsPerPoint_},
                                     0};
        // Only a real change of the button is queued, so presses and releases alternate. After a
        // focus loss has already sent the Up, the button's own late release adds no second one.
        if ((event.type == SDL_MOUSEBUTTONDOWN) != mouseHeld_) {
            mouseHeld_ = event.type == SDL_MOUSEBUTTONDOWN;
            pendingEvents_.push_back({mouseHeld_ ? PointerEvent::Phase::Down : PointerEvent::Phase::Up, -1,
                                      pendingPointer_->position, false});
        }
        break;
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        // A state already waiting from this frame keeps its button and id, and only the position
        // moves. Otherwise the button comes from SDL's mask in the motion event.
        RawPointer p = pendingPointer_.value_or(RawPointer{(event.motion.state & SDL_BUTTON_LMASK) != 0, {}, 0});
        p.position = {static_cast<float>(event.motion.x) * pixelsPerPoint_,
                      static_cast<float>(drawableHeight_) - static_cast<float>(event.motion.y) * pixelsPerPoint_};
        pendingPointer_ = p;
        // Moves without the button held update the primary pointer only; they are not queued as
        // pointer events.
        if (mouseHeld_) pendingEvents_.push_back({PointerEvent::Phase::Move, -1, p.position, false});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions come as 0..1 of the window. The first finger down is the pointer
        // until it lifts; other fingers meanwhile are not seen.
        const auto finger = static_cast<long long>(event.tfinger.fingerId);
        // With a 1280 by 720 drawable, a finger at (0.25, 0.25) lands at (320, 540), because y is
        // flipped to the lower-left origin.
        const glm::vec2 at{event.tfinger.x * static_cast<float>(drawableWidth_),
                           static_cast<float>(drawableHeight_) * (1.0f - event.tfinger.y)};
        // Every finger reaches the UI under a small id of its own (the lowest free one).
        auto known = fingerIds_.find(finger);
        if (event.type == SDL_FINGERDOWN && known == fingerIds_.end()) {
            int id = 0;
            // Tries ids from 0 upward until no held finger has the candidate: with 0 and 2 in use,
            // 0 is taken and 1 is chosen. A lifted finger's id becomes free for the next one.
            for (bool taken = true; taken; ) {
                taken = false;
                for (const auto& [f, i] : fingerIds_) taken = taken || i == id;
                if (taken) ++id;
            }
            fingerIds_[finger] = id;
            pendingEvents_.push_back({PointerEvent::Phase::Down, id, at, true});
        } else if (known != fingerIds_.end()) {
            const bool up = event.type == SDL_FINGERUP;
            pendingEvents_.push_back({up ? PointerEvent::Phase::Up : PointerEvent::Phase::Move, known->second, at, true});
            // The erase comes after the event is queued because it invalidates known, whose id the
            // event needs.
            if (up) fingerIds_.erase(known);
        }
        if (event.type == SDL_FINGERDOWN && !primaryFinger_) primaryFinger_ = finger;
        // An empty primaryFinger_ compares unequal to every finger, so when the first finger
        // lifts, one that is already down does not take over; the next touch-down does.
        if (primaryFinger_ != finger) break;
        if (event.type == SDL_FINGERUP) primaryFinger_.reset();
        RawPointer p;
        p.down = event.type != SDL_FINGERUP;
        // The primary pointer carries SDL's own finger number narrowed to int, not the small id
        // used in pendingEvents_.
        p.id = static_cast<int>(finger);
        p.position = {event.tfinger.x * static_cast<float>(drawableWidth_),
                      static_cast<float>(drawableHeight_) * (1.0f - event.tfinger.y)};
        pendingPointer_ = p;
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focused_ = false;
            // The release waits for poll because the state to clear is only available there. It
            // happens even if focus returns before that poll.
            releaseAll_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused_ = true;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // In this event which is a device index, while in the removal event below it is an
        // instance id; the two are not interchangeable. An open controller is kept when another is
        // plugged in.
        if (!controller_ && !synthetic_) controller_ = SDL_GameControllerOpen(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (controller_ &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(controller_))) ==
                event.cdevice.which) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
            controller_ = nullptr;
            // readController returns early without a controller, so the last stick and button
            // values would otherwise stay in pad_ for good.
            pad_ = ControllerState{};
        }
        break;
    default: break;
    }
}

void SdlInput::readController() {
    if (synthetic_ || !controller_) return;
    auto* pad = static_cast<SDL_GameController*>(controller_);
    pad_.connected = SDL_GameControllerGetAttached(pad) == SDL_TRUE;
    pad_.leftX = axisValue(pad, SDL_CONTROLLER_AXIS_LEFTX);
    pad_.leftY = -axisValue(pad, SDL_CONTROLLER_AXIS_LEFTY); // SDL counts down as positive
    pad_.rightX = axisValue(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    pad_.rightY = -axisValue(pad, SDL_CONTROLLER_AXIS_RIGHTY);
    // Triggers rest at 0 and reach 1 when fully pulled; a negative reading counts as not pulled.
    pad_.leftTrigger = std::max(0.0f, axisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad_.rightTrigger = std::max(0.0f, axisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    static const std::pair<ControllerButton, SDL_GameControllerButton> sdlButtons[] = {
        {ControllerButton::A, SDL_CONTROLLER_BUTTON_A},
        {ControllerButton::B, SDL_CONTROLLER_BUTTON_B},
        {ControllerButton::X, SDL_CONTROLLER_BUTTON_X},
        {ControllerButton::Y, SDL_CONTROLLER_BUTTON_Y},
        {ControllerButton::Back, SDL_CONTROLLER_BUTTON_BACK},
        {ControllerButton::Start, SDL_CONTROLLER_BUTTON_START},
        {ControllerButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {ControllerButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {ControllerButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {ControllerButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {ControllerButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {ControllerButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {ControllerButton::LeftStick, SDL_CONTROLLER_BUTTON_LEFTSTICK},
        {ControllerButton::RightStick, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    };
    for (const auto& [ours, theirs] : sdlButtons) pad_.press(ours, SDL_GameControllerGetButton(pad, theirs) != 0);
}

// A sensor that is missing or fails to read leaves its part of motion as it was. Without any
// sensor the orientation is untouched too, so values from another source survive.
void SdlInput::readMotion(MotionState& motion) {
    float data[3];
    if (accelerometer_ && SDL_SensorGetData(static_cast<SDL_Sensor*>(accelerometer_), data, 3) == 0)
        motion.accelerometer = glm::vec3(data[0], data[1], data[2]);
    if (gyro_ && SDL_SensorGetData(static_cast<SDL_Sensor*>(gyro_), data, 3) == 0)
        motion.gyro = glm::vec3(data[0], data[1], data[2]);
    if (accelerometer_ || gyro_) {
        switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: motion.orientation = ScreenOrientation::LandscapeFlipped; break;
        case SDL_ORIENTATION_PORTRAIT: motion.orientation = ScreenOrientation::Portrait; break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: motion.orientation = ScreenOrientation::PortraitFlipped; break;
        default: motion.orientation = ScreenOrientation::Landscape; break;
        }
    }
}

void SdlInput::releaseEverything(RawInputState& state) {
    state.keys.reset();
    state.pointer.down = false;
    state.controller = ControllerState{};
    // Both sets are cleared along with state.keys. If keyboardHeld_ kept a bit, the comparison
    // with applied_ in poll would press that key again within the same call.
    keyboardHeld_.reset();
    applied_.reset();
    pendingKeys_.clear();
    pendingPointer_.reset();
    primaryFinger_.reset();
    // Every held pointer is released where it last was, so no control stays pressed.
    pendingEvents_.clear();
    // These releases go straight into the state, so they precede whatever poll appends afterwards.
    if (mouseHeld_) state.pointerEvents.push_back({PointerEvent::Phase::Up, -1, state.pointer.position, false});
    for (const auto& [finger, id] : fingerIds_) {
        state.pointerEvents.push_back({PointerEvent::Phase::Up, id, state.pointer.position, true});
    }
    // Cleared last, since the releases above are built from mouseHeld_ and fingerIds_.
    mouseHeld_ = false;
    fingerIds_.clear();
}

void SdlInput::poll(double, RawInputState& state) {
    if (releaseAll_) {
        releaseEverything(state);
        releaseAll_ = false;
    }
    // A key pressed and released between two frames still shows as held for one frame:
    // its release waits for the next poll.
    std::vector<std::pair<KeyCode, bool>> later;
    std::bitset<keyCodeCount> wentDown;
    for (const auto& [key, down] : pendingKeys_) {
        const std::size_t i = keyIndex(key);
        if (down) {
            keyboardHeld_.set(i);
            wentDown.set(i);
        } else if (wentDown.test(i)) {
            // For Space down then up in one frame, the down sets the held bit and the up moves to
            // later. The next poll starts with wentDown empty, so the same up then clears the bit.
            later.emplace_back(key, false);
        } else {
            keyboardHeld_.reset(i);
        }
    }
    // The postponed releases become the start of the new queue, ahead of events that arrive before
    // the next poll, which keeps the order per key.
    pendingKeys_ = std::move(later);

    readController();
    // Out of focus the game is not listening: the controller reads as unplugged.
    state.controller = focused_ ? pad_ : ControllerState{};
    // Only keys whose keyboard state changed are written, so keys held by a script running
    // alongside stay as the script left them.
    const std::bitset<keyCodeCount> changed = keyboardHeld_ ^ applied_;
    for (std::size_t i = 0; i < keyCodeCount; ++i) {
        if (changed.test(i)) state.keys.set(i, keyboardHeld_.test(i));
    }
    // Remembers what has been written, so the next poll again sees only differences.
    applied_ = keyboardHeld_;

    readMotion(state.motion);
    state.touchScreen = touchScreen_;

    // Without a new pointer event the state keeps its previous position and button, so a pointer
    // held still stays held.
    if (pendingPointer_) {
        state.pointer = *pendingPointer_;
        pendingPointer_.reset();
    }
    // Appended rather than assigned, so the releases from releaseEverything and events already in
    // the state are kept. Every press and release is listed here, while state.pointer shows just
    // the last one of the frame.
    state.pointerEvents.insert(state.pointerEvents.end(), pendingEvents_.begin(), pendingEvents_.end());
    pendingEvents_.clear();
}

} // namespace platform
