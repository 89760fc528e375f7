// HookLists and the per-type hook bits; see hook_lists.h and hook.h.
#include "platform/core/hook_lists.h"

#include "platform/core/game_object.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace detail {
namespace {
// Keeps one sorted list of components per hook in step with the state of their objects. refresh
// works out which lists a component belongs on, compares that with the mask of lists it is on, and
// calls insert or erase only for the bits that differ; forget is a refresh with the object marked
// as unlisted. The hook bits come from a process-wide map, filled by noteHooks and read by
// hooksOf, and are cached on the component when first needed.
std::unordered_map<std::type_index, unsigned>& knownHooks() {
    static std::unordered_map<std::type_index, unsigned> known;
    return known;
}
} // namespace

void noteHooks(std::type_index type, unsigned hooks) { knownHooks()[type] = hooks; }

unsigned hooksOf(const Component& component) {
    const auto& known = knownHooks();
    auto it = known.find(typeid(component));
    return it == known.end() ? kAllHooks : it->second;
}
} // namespace detail

namespace {
bool keyLess(const HookLists::Entry& e, std::uint64_t key) { return e.key < key; }
} // namespace

void HookLists::insert(unsigned list, std::uint64_t key, Component& c) {
    auto& v = lists_[list];
    // On the waiting list the search begins at the head: an entry placed before it would count as
    // started and pendingStart would not show it.
    const auto first = v.begin() + static_cast<std::ptrdiff_t>(list == kPendingStart ? pendingHead_ : 0);
    v.insert(std::lower_bound(first, v.end(), key, keyLess), Entry{key, &c});
    ++version_;
}

void HookLists::erase(unsigned list, std::uint64_t key) {
    auto& v = lists_[list];
    const auto first = v.begin() + static_cast<std::ptrdiff_t>(list == kPendingStart ? pendingHead_ : 0);
    auto it = std::lower_bound(first, v.end(), key, keyLess);
    if (it != v.end() && it->key == key) {
        // Taking the front entry only advances the head. With four entries the first two leave the
        // vector alone (2 and 4 are not above 4); the third gives 6, so three are dropped at once
        // and the head returns to 0.
        if (list != kPendingStart || it != first) {
            v.erase(it);
        } else if (++pendingHead_ * 2 > v.size()) {
            // More started than waiting: drop the started ones (at most as many moves as erases).
            v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(pendingHead_));
            pendingHead_ = 0;
        }
    }
    ++version_;
}

void HookLists::refresh(GameObject& object) {
    const auto& components = object.components_;
    const bool live = object.activeInHierarchy_ && object.listed_;
    for (size_t j = 0; j < components.size(); ++j) {
        Component& c = *components[j];
        unsigned want = 0;
        if (live && c.enabled_) {
            if (!c.hooksKnown_) {
                c.hooks_ = detail::hooksOf(c);
                c.hooksKnown_ = true;
            }
            want = c.hooks_;
            if (!c.started_) want |= 1u << kPendingStart;
        }
        // Bits that differ are lists to join or leave. A component overriding Update that has just
        // started goes from 1000010 to 0000010, so only the waiting list is touched.
        const unsigned change = want ^ c.listed_;
        if (!change) continue;
        const std::uint64_t k = key(object.number_, j);
        for (unsigned list = 0; list <= kPendingStart; ++list) {
            const unsigned bit = 1u << list;
            if (!(change & bit)) continue;
            if (want & bit) {
                insert(list, k, c);
            } else {
                erase(list, k);
            }
        }
        c.listed_ = want;
    }
}

void HookLists::forget(GameObject& object) {
    object.listed_ = false;
    refresh(object);
}

} // namespace platform
