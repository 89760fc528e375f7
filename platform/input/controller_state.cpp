// Name tables for controller buttons and axes, in enum order.
#include "platform/input/controller_state.h"

#include <array>

namespace platform {

namespace {

// Lookup both ways goes by position: an enumerator's value is its index here, so this list and the
// enum must change together. A surplus name fails to compile, but a missing one leaves an empty
// view at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(ControllerButton::Count)> buttonNames = {
    "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftStick", "RightStick",
};
constexpr std::array<std::string_view, static_cast<std::size_t>(ControllerAxis::Count)> axisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

} // namespace

std::string_view controllerButtonName(ControllerButton button) {
    const auto i = static_cast<std::size_t>(button);
    // Count is 14, the array's size, so it yields an empty view, as does a value outside the enum.
    return i < buttonNames.size() ? buttonNames[i] : std::string_view{};
}

std::optional<ControllerButton> controllerButtonFromName(std::string_view name) {
    for (std::size_t i = 0; i < buttonNames.size(); ++i) {
        // The match is exact and case-sensitive: "DpadUp" sits at index 8 and gives DpadUp, while
        // "dpadup" falls through to nullopt.
        if (buttonNames[i] == name) return static_cast<ControllerButton>(i);
    }
    return std::nullopt;
}

std::string_view controllerAxisName(ControllerAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    return i < axisNames.size() ? axisNames[i] : std::string_view{};
}

std::optional<ControllerAxis> controllerAxisFromName(std::string_view name) {
    for (std::size_t i = 0; i < axisNames.size(); ++i) {
        if (axisNames[i] == name) return static_cast<ControllerAxis>(i);
    }
    return std::nullopt;
}

} // namespace platform
