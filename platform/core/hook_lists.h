// HookLists: per hook, the components of one scene that override it and would be
// called now (object active in the hierarchy, component enabled), plus the ones
// still waiting for Start; each list in frame order (objects in creation order,
// components in the order they were added). Kept current by GameObject and Scene
// as objects are activated, deactivated, created and destroyed.
#pragma once

#include "platform/core/hook.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class GameObject;

class HookLists {
public:
    struct Entry {
        std::uint64_t key; // object creation number << 32 | component slot
        Component* component;
    };
    static constexpr unsigned kPendingStart = static_cast<unsigned>(Hook::Count); // list index

    static std::uint64_t key(std::uint64_t objectNumber, std::size_t slot) {
        return objectNumber << 32 | static_cast<std::uint64_t>(slot);
    }

    const std::vector<Entry>& list(Hook hook) const { return lists_[static_cast<unsigned>(hook)]; }
    // (A view: it moves when the lists change.)
    std::span<const Entry> pendingStart() const {
        const std::vector<Entry>& v = lists_[kPendingStart];
        return {v.data() + pendingHead_, v.size() - pendingHead_};
    }
    // Changes whenever any list changes (a walk over a list re-finds its place then).
    std::uint64_t version() const { return version_; }

    // Re-reads the object's components (after activation, enabling, adding, starting).
    void refresh(GameObject& object);
    // Takes the object's components off every list (it is about to be freed).
    void forget(GameObject& object);

private:
    void insert(unsigned list, std::uint64_t key, Component& c);
    void erase(unsigned list, std::uint64_t key);

    std::vector<Entry> lists_[static_cast<unsigned>(Hook::Count) + 1];
    // The waiting list's entries before this one have started: a start pass takes its
    // entries off the front one by one, which must not move the rest each time.
    std::size_t pendingHead_ = 0;
    std::uint64_t version_ = 0;
};

} // namespace platform
