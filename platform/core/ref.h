// Ref<T>: the one way an object or component refers to another. It reads as
// empty once its target is destroyed; using an empty Ref throws MissingReference,
// which the frame loop catches at the boundary of each engine call.
#pragma once

#include "platform/core/object.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

std::string demangledTypeName(const char* mangled);

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    void reset(T* target = nullptr) {
        if (target) {
            slot_ = target->instanceSlot();
            generation_ = target->instanceGeneration();
        } else {
            slot_ = 0;
            generation_ = 0;
        }
    }

    T* get() const { return static_cast<T*>(Object::resolve(slot_, generation_)); }

    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    // The slot the Ref was pointed at, empty or not (for re-pointing copies).
    std::uint32_t slot() const { return slot_; }

private:
    T& checked() const {
        T* p = get();
        if (!p) {
            throw MissingReference("the " + demangledTypeName(typeid(T).name()) +
                                   " reference is missing or its target was destroyed");
        }
        return *p;
    }

    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace platform
