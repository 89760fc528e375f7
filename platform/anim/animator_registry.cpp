// The scene's animator list; see animator_registry.h.
#include "platform/anim/animator_registry.h"

#include "platform/anim/animator.h"

#include <algorithm>

namespace platform {

void AnimatorRegistry::add(Animator& animator) {
    // Adding an animator that is already listed leaves it at its first place.
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.emplace_back(&animator);
}

void AnimatorRegistry::remove(const Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &animator; });
}

std::vector<Ref<Animator>>& AnimatorRegistry::animators() {
    // The caller gets the list itself, not a copy, so an add or remove during a walk can
    // invalidate the walk's iterators.
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    return animators_;
}

} // namespace platform
