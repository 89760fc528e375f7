// AnimatorRegistry: the enabled Animators of one scene, in the order they were
// enabled, so frame step 8 visits them without walking every object.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/scene.h"

#include <vector>

namespace platform {

class Animator;

class AnimatorRegistry : public SceneExtension {
public:
    explicit AnimatorRegistry(Scene&) {}

    void add(Animator& animator);
    void remove(const Animator& animator);
    // Drops entries whose animator is gone; the list stays in enable order.
    std::vector<Ref<Animator>>& animators();

private:
    std::vector<Ref<Animator>> animators_;
};

} // namespace platform
