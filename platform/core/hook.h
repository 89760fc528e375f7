// The engine hooks a component can override, as bits, and which of them a type
// overrides (seen from the type of its member functions: an override is a member of
// the class that declares it, the empty default a member of Component). The frame
// loop keeps a list per hook so that it visits only what has work.
#pragma once

#include "platform/core/component.h"

#include <type_traits>
#include <typeindex>

namespace platform {

enum class Hook : unsigned {
    FixedUpdate,
    Update,
    LateUpdate,
    OnGUI,
    Pointer, // OnPointerDown, OnPointerDrag, OnPointerUp
    AnimatorIK,
    Count
};

constexpr unsigned hookBit(Hook h) { return 1u << static_cast<unsigned>(h); }
constexpr unsigned kAllHooks = (1u << static_cast<unsigned>(Hook::Count)) - 1u;

template <typename T> constexpr unsigned overriddenHooks() {
    using Plain = void (Component::*)();
    using Pointer = void (Component::*)(PointerEventData&);
    unsigned bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) bits |= hookBit(Hook::FixedUpdate);
    if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) bits |= hookBit(Hook::Update);
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) bits |= hookBit(Hook::LateUpdate);
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), Plain>) bits |= hookBit(Hook::OnGUI);
    if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), Pointer> ||
                  !std::is_same_v<decltype(&T::OnPointerDrag), Pointer> ||
                  !std::is_same_v<decltype(&T::OnPointerUp), Pointer>)
        bits |= hookBit(Hook::Pointer);
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Component::*)(int)>)
        bits |= hookBit(Hook::AnimatorIK);
    return bits;
}

namespace detail {
// Remembered per type when it is registered or added by its C++ type; a type never
// seen that way counts as overriding every hook.
void noteHooks(std::type_index type, unsigned hooks);
unsigned hooksOf(const Component& component);
} // namespace detail

} // namespace platform
