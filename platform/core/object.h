// Every engine object (game objects and components) owns a slot in one handle
// table; a handle is the slot index plus the slot's generation, so a handle to a
// destroyed object reads as empty instead of dangling.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Object {
public:
    Object();
    // A copy is a new object with a slot of its own.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint32_t instanceSlot() const { return slot_; }
    std::uint32_t instanceGeneration() const;

    // The live object a handle names, or null.
    static Object* resolve(std::uint32_t slot, std::uint32_t generation);

private:
    std::uint32_t slot_;
};

} // namespace platform
