// The animation module; see anim_module.h.
#include "platform/anim/anim_module.h"

#include "platform/anim/animator.h"
#include "platform/anim/animator_registry.h"
#include "platform/core/engine_call.h"

namespace platform {

namespace {

class AnimModule : public EngineModule {
public:
    void animate(Engine& engine, Scene& scene) override {
        const float dt = engine.time().deltaTime;
        AnimatorRegistry* registry = scene.findExtension<AnimatorRegistry>();
        if (!registry) return;
        auto& animators = registry->animators();
        // Index loop: an IK hook may enable another animator, which joins next frame.
        const size_t count = animators.size();
        for (size_t i = 0; i < count && i < animators.size(); ++i) {
            Animator* a = animators[i].get();
            if (!a || !a->isActiveAndEnabled()) continue;
            detail::callHook(*a, "animate", [&] { a->evaluate(dt); });
        }
    }
};

} // namespace

void installAnimation(Engine& engine) { engine.addModule(std::make_unique<AnimModule>()); }

} // namespace platform
