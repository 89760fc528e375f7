// Engine-side calls into components: every hook runs behind a catch, so a
// missing reference ends only the call that hit it, with one log line naming
// the object and component.
#pragma once

#include "platform/core/component.h"

#include <exception>

namespace platform::detail {

void reportHookFailure(const Component& component, const char* hook, const std::exception& error);

template <typename F> void callHook(Component& component, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& error) {
        reportHookFailure(component, hook, error);
    }
}

// Awake (first time) and OnEnable, or OnDisable, as an object's activation changes.
void wake(Component& component);
void sleep(Component& component);

} // namespace platform::detail
