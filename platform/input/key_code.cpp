// Name table for KeyCode, in enum order.
#include "platform/input/key_code.h"

#include <array>

namespace platform {

namespace {

// clang-format off
constexpr std::array<std::string_view, keyCodeCount> names = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Escape", "RightShift", "LeftShift", "Return",
    "LeftControl", "RightControl", "Tab", "Backspace",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on

// A missing or extra entry would shift every name after it; catch that at compile time.
static_assert(names.back() == "F12");

} // namespace

std::string_view keyName(KeyCode key) {
    const std::size_t index = keyIndex(key);
    return index < names.size() ? names[index] : std::string_view{};
}

std::optional<KeyCode> keyFromName(std::string_view name) {
    // Start at 1: None is not a key.
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

} // namespace platform
