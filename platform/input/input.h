// The input kit's facade: held / pressed / released keys, the primary pointer and the
// smoothed "Vertical" and "Horizontal" axes. The loop calls beginFrame once per frame before
// any behaviour runs; game components only read. Keys and controller reach the game through
// the bindings (the player's or the defaults); the motion sensors and vibration pass through.
#pragma once

#include "platform/input/haptics.h"
#include "platform/input/input_backend.h"
#include "platform/input/input_bindings.h"
#include "platform/input/key_code.h"

#include <bitset>
#include <map>
#include <string>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Which kind of input the player moved last: the keyboard or a controller (keys, axes), or a
// finger or the mouse on the screen. Games that take both follow the last one.
enum class InputSource { None, Keys, Pointer };

class Input {
public:
    // How fast a key-driven axis moves toward the held direction and falls back to 0,
    // in axis units per second.
    static constexpr float axisRampPerSecond = 3.0f;

    Input() = default; // no back end: nothing is ever held
    explicit Input(std::unique_ptr<InputBackend> backend);

    void setBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const { return source.get(); }

    // Poll the back end for the frame at `frameClock` (seconds, unscaled) and work out this
    // frame's edges and axes. `dt` is the frame's game time in seconds; 0 freezes the axes.
    void beginFrame(double frameClock, float dt);

    bool getKey(KeyCode key) const { return heldNow.test(keyIndex(key)); }
    bool getKeyDown(KeyCode key) const {
        return heldNow.test(keyIndex(key)) && !heldBefore.test(keyIndex(key));
    }
    bool getKeyUp(KeyCode key) const {
        return !heldNow.test(keyIndex(key)) && heldBefore.test(keyIndex(key));
    }

    // Only button 0 (the primary pointer) exists; other buttons are never down.
    bool getMouseButton(int button) const { return button == 0 && pointerNow; }
    bool getMouseButtonDown(int button) const { return button == 0 && pointerNow && !pointerBefore; }
    bool getMouseButtonUp(int button) const { return button == 0 && !pointerNow && pointerBefore; }
    glm::vec2 mousePosition() const { return raw.pointer.position; } // pixels, origin lower left
    int pointerId() const { return raw.pointer.id; }

    // Every pointer change of this frame, in the order they happened (all pointers).
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents; }
    // Whether a finger (or a script pointer) has ever touched the screen in this run.
    bool touchSeen() const { return touched; }
    // What moved last, up to this frame: a key going down or up, a controller axis (an axis
    // override) changing, or a pointer going down or dragging. None until the first of them.
    InputSource lastSource() const { return last; }
    // Whether a device key (not an on-screen control standing for a key) is held now.
    bool anyDeviceKeyHeld() const { return raw.keys.any(); }

    // Smoothed value in [-1, 1]; an override from the back end wins. Unknown names read 0.
    float getAxis(std::string_view name) const;
    // -1, 0 or +1 straight from the keys; an override from the back end wins.
    float getAxisRaw(std::string_view name) const;

    // On-screen controls of the kit that stand for keys (the interact button is U): held
    // while the control is held, merged with the devices' keys from the next frame on.
    void setVirtualKey(KeyCode key, bool held) { virtualKeys.set(keyIndex(key), held); }

    // Release every held key and the pointer, as when the window loses focus. This frame
    // still reads as before; the key-up and button-up edges show next frame.
    void releaseAll();

    // Which physical keys, buttons and axes drive the game's actions.
    InputBindings& bindings() { return bindings_; }
    const InputBindings& bindings() const { return bindings_; }
    // The first key, controller button or axis half that went down (or out of the dead zone)
    // this frame, for a settings page that binds "the next thing pressed".
    std::optional<BindingSource> sourcePressed() const;
    // The controller's sticks drive an axis this frame (out of their dead zone).
    bool controllerSteering() const { return padInput.horizontal.has_value(); }

    // Motion sensors, latest readings (nothing on a device without them).
    const MotionState& motion() const { return raw.motion; }

    // Vibration goes to the haptics back end (none: asked for, and dropped).
    void setHaptics(HapticsBackend* haptics) { haptics_ = haptics; }
    void setHaptics(std::unique_ptr<HapticsBackend> haptics) {
        ownedHaptics = std::move(haptics);
        haptics_ = ownedHaptics.get();
    }
    HapticsBackend* haptics() const { return haptics_; }
    void vibrate(const VibrationRequest& request) const {
        if (haptics_) haptics_->vibrate(request);
    }

    // Call requests the back end has made due; each is handed out once.
    std::vector<CallRequest> takeCalls();
    std::vector<AppEvent> takeAppEvents();

    const RawInputState& rawState() const { return raw; }

    // Static facade over the running engine's input (installInput); with none installed
    // every key reads up and every axis 0.
    static Input* current();
    static float GetAxis(std::string_view name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();

private:
    struct KeyAxis {
        KeyCode positive, positiveAlt, negative, negativeAlt;
        float value = 0.0f;
    };

    const KeyAxis* findAxis(std::string_view name) const;
    float heldDirection(const KeyAxis& axis) const;
    static float smooth(float value, float direction, float dt);

    std::unique_ptr<InputBackend> source;
    RawInputState raw;
    InputBindings bindings_;
    ControllerInput padInput;
    std::bitset<keyCodeCount> physicalBefore;
    ControllerState padBefore;
    HapticsBackend* haptics_ = nullptr;
    std::unique_ptr<HapticsBackend> ownedHaptics;
    std::bitset<keyCodeCount> heldNow, heldBefore, virtualKeys;
    bool pointerNow = false, pointerBefore = false;
    std::vector<PointerEvent> frameEvents;
    bool touched = false;
    InputSource last = InputSource::None;
    std::bitset<keyCodeCount> deviceKeysBefore;
    std::map<std::string, float> overridesBefore;
    KeyAxis vertical{KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S};
    KeyAxis horizontal{KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A};
};

} // namespace platform
