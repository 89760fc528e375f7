// The handle table; see object.h.
#include "platform/core/object.h"

namespace platform {

// Hands slots to objects and takes them back for reuse. The Object constructors call acquire and
// the destructor calls release, on one table built at first use. A freed slot is reused before the
// vector grows; growth may move the storage, so the pointer and count that Object::resolve reads
// are set again.
struct HandleTable {
    std::vector<Object::Slot> slots{Object::Slot{}}; // slot 0 is the null handle
    std::vector<std::uint32_t> free;

    std::uint32_t acquire(Object* o) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Object::Slot{});
            Object::slots_ = slots.data();
            Object::slotCount_ = static_cast<std::uint32_t>(slots.size());
        }
        slots[index].object = o;
        return index;
    }

    void release(std::uint32_t index) {
        slots[index].object = nullptr;
        // Outdates existing handles: one made at generation 1 no longer matches once the slot is
        // at 2, even after reuse.
        ++slots[index].generation;
        free.push_back(index);
    }
};

namespace {
HandleTable& table() {
    static HandleTable t;
    return t;
}
} // namespace

Object::Object() : slot_(table().acquire(this)) {}
Object::Object(const Object&) : slot_(table().acquire(this)) {}
Object::~Object() { table().release(slot_); }

std::uint32_t Object::instanceGeneration() const { return table().slots[slot_].generation; }

} // namespace platform
