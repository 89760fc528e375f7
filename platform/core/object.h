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

    // The live object a handle names, or null. Inline: the game dereferences handles
    // hundreds of times a frame.
    static Object* resolve(std::uint32_t slot, std::uint32_t generation) {
        if (slot == 0 || slot >= slotCount_) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };

private:
    friend struct HandleTable;
    std::uint32_t slot_;
    // The handle table's storage as resolve reads it (set whenever the table grows); plain
    // values, so they hold before any object is made, however early.
    static inline const Slot* slots_ = nullptr;
    static inline std::uint32_t slotCount_ = 0;
};

} // namespace platform
