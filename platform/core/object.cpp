// The handle table; see object.h.
#include "platform/core/object.h"

namespace platform {
namespace {

// Hands out table slots to objects and turns a slot and generation pair back into a live pointer.
// Constructors take a slot, the destructor releases it, and resolve compares generations, so a
// handle taken before a slot was reused gives null.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is the null handle
    std::vector<std::uint32_t> free;

    std::uint32_t acquire(Object* o) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Slot{});
        }
        slots[index].object = o;
        return index;
    }

    void release(std::uint32_t index) {
        slots[index].object = nullptr;
        // An object in slot 5 at generation 1 leaves the slot at generation 2, so old handles (5,
        // 1) no longer match once it is reused.
        ++slots[index].generation;
        free.push_back(index);
    }
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

Object::Object() : slot_(table().acquire(this)) {}
Object::Object(const Object&) : slot_(table().acquire(this)) {}
Object::~Object() { table().release(slot_); }

std::uint32_t Object::instanceGeneration() const { return table().slots[slot_].generation; }

Object* Object::resolve(std::uint32_t slot, std::uint32_t generation) {
    auto& t = table();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

} // namespace platform
