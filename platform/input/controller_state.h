// One game controller as the input kit sees it: buttons and axes by position on a standard
// pad (A at the bottom of the four face buttons), whatever the maker prints on them.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

enum class ControllerButton {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, LeftStick, RightStick,
    Count
};

enum class ControllerAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Names as bindings and logs write them ("A", "DpadUp", "LeftTrigger").
std::string_view controllerButtonName(ControllerButton button);
std::optional<ControllerButton> controllerButtonFromName(std::string_view name);
std::string_view controllerAxisName(ControllerAxis axis);
std::optional<ControllerAxis> controllerAxisFromName(std::string_view name);

// Stick axes in [-1, 1] with up and right positive; triggers in [0, 1].
struct ControllerState {
    bool connected = false;
    float leftX = 0.0f, leftY = 0.0f;
    float rightX = 0.0f, rightY = 0.0f;
    float leftTrigger = 0.0f, rightTrigger = 0.0f;
    std::bitset<static_cast<std::size_t>(ControllerButton::Count)> buttons;

    void press(ControllerButton b, bool down = true) { buttons.set(static_cast<std::size_t>(b), down); }
    bool held(ControllerButton b) const { return buttons.test(static_cast<std::size_t>(b)); }
    float axis(ControllerAxis a) const {
        switch (a) {
        case ControllerAxis::LeftX: return leftX;
        case ControllerAxis::LeftY: return leftY;
        case ControllerAxis::RightX: return rightX;
        case ControllerAxis::RightY: return rightY;
        case ControllerAxis::LeftTrigger: return leftTrigger;
        case ControllerAxis::RightTrigger: return rightTrigger;
        case ControllerAxis::Count: break;
        }
        return 0.0f;
    }
};

} // namespace platform
