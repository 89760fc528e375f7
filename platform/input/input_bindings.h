// InputBindings: which keys, controller buttons and controller axes drive each of the rider's
// actions. The game's components read the actions as the keys of the keyboard table (the
// rear brake is "X held"), so a binding turns whatever the player chose into that key, and
// the analog actions (throttle, brake, steering) also into the "Vertical" and "Horizontal"
// axes. Without changes every action has the bindings of the README's tables.
//
// A binding is written as text in the settings store, comma-separated sources:
//     key:W            a keyboard key by its KeyCode name
//     button:A         a controller button
//     axis:+LeftY      one half of a controller axis (+ or -); triggers are +
#pragma once

#include "platform/input/controller_state.h"
#include "platform/input/key_code.h"

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class InputAction {
    Throttle, Brake, SteerLeft, SteerRight, FullThrottle, RearBrake,
    WeightForward, WeightBack, LeanLeft, LeanRight, Stability, Reverse, Restart, FullRestart,
    Count
};
inline constexpr std::size_t inputActionCount = static_cast<std::size_t>(InputAction::Count);

struct BindingSource {
    enum class Kind { Key, Button, Axis };
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    ControllerButton button = ControllerButton::A;
    ControllerAxis axis = ControllerAxis::LeftX;
    int sign = 1; // which half of the axis: +1 or -1

    static BindingSource ofKey(KeyCode k) { return {Kind::Key, k}; }
    static BindingSource ofButton(ControllerButton b) { return {Kind::Button, KeyCode::None, b}; }
    static BindingSource ofAxis(ControllerAxis a, int s) { return {Kind::Axis, KeyCode::None, ControllerButton::A, a, s}; }
    bool operator==(const BindingSource&) const = default;
};

// What the controller means to the game this frame.
struct ControllerInput {
    std::bitset<keyCodeCount> keys;  // the game keys the controller holds
    std::optional<float> vertical;   // set only while a bound axis is out of the dead zone
    std::optional<float> horizontal;
};

class InputBindings {
public:
    static constexpr float defaultDeadZone = 0.2f;

    InputBindings();

    // "Throttle", "RearBrake", ...: the names used in the settings keys.
    static std::string_view actionName(InputAction action);
    static std::optional<InputAction> actionFromName(std::string_view name);
    // The key the game reads for the action (the keyboard table's first key).
    static KeyCode gameKey(InputAction action);
    static const std::vector<BindingSource>& defaults(InputAction action);

    const std::vector<BindingSource>& sources(InputAction action) const {
        return bound[static_cast<std::size_t>(action)];
    }
    void set(InputAction action, std::vector<BindingSource> sources);
    void resetToDefaults();
    bool isDefault() const;

    // Stick and trigger travel that counts as rest (0 .. 0.9), and a factor on the travel past it.
    void setDeadZone(float travel);
    void setSensitivity(float factor);
    float deadZone() const { return deadZone_; }
    float sensitivity() const { return sensitivity_; }

    // Text form; parse gives nothing for text that is not a list of sources.
    static std::optional<std::vector<BindingSource>> parse(std::string_view text);
    static std::string format(const std::vector<BindingSource>& sources);
    static std::string format(const BindingSource& source);

    // The game keys held, from the physical keys held (keyboard and script). Keys the player
    // left alone (all of them, with the defaults) pass through as they are.
    std::bitset<keyCodeCount> mapKeys(const std::bitset<keyCodeCount>& physical) const;
    ControllerInput mapController(const ControllerState& state) const;
    // An axis value with the dead zone taken out and the sensitivity applied: 0 .. 1.
    float travel(float value) const;

private:
    void recomputeClaimed();

    std::array<std::vector<BindingSource>, inputActionCount> bound;
    std::bitset<keyCodeCount> claimed; // keys that reach the game only through a binding
    float deadZone_ = defaultDeadZone;
    float sensitivity_ = 1.0f;
};

} // namespace platform
