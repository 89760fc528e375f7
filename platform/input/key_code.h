// Keyboard keys the input kit knows, and their names as written in input scripts and
// shown in logs. Names are case-sensitive: "UpArrow", not "uparrow".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Grouped by kind, in the order of the name table in key_code.cpp.
// clang-format off
enum class KeyCode : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, RightShift, LeftShift, Return,
    LeftControl, RightControl, Tab, Backspace,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

// Number of KeyCode values, None included: the size of any per-key table.
inline constexpr std::size_t keyCodeCount = static_cast<std::size_t>(KeyCode::F12) + 1;

constexpr std::size_t keyIndex(KeyCode key) {
    return static_cast<std::size_t>(key);
}

// The key's name ("A", "Alpha0", "UpArrow", ...); "None" for KeyCode::None.
std::string_view keyName(KeyCode key);

// The key with exactly this name, or nothing. "None" is not a key anyone can press, so it
// yields nothing too.
std::optional<KeyCode> keyFromName(std::string_view name);

} // namespace platform
