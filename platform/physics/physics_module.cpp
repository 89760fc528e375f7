// PhysicsModule: steps the scene's physics world inside each fixed step.
#include "platform/physics/physics_module.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

#include <memory>

namespace platform {
namespace {

// Four Bullet sub-steps per fixed step (5 ms at the default 20 ms): a single 20 ms step
// lets a falling box sink into the ground, and a fixed count keeps runs repeatable.
constexpr int kSubSteps = 4;

class PhysicsModule : public EngineModule {
public:
    void beforeFixedSteps(Engine&, Scene& scene) override {
        scene.extension<detail::PhysicsWorld>().restorePhysicsPoses();
    }
    void fixedStep(Engine&, Scene& scene, float stepSeconds) override {
        scene.extension<detail::PhysicsWorld>().step(stepSeconds, kSubSteps);
    }
    void afterFixedSteps(Engine& engine, Scene& scene) override {
        scene.extension<detail::PhysicsWorld>().showInterpolatedPoses(engine.time().fixedStepFraction);
    }
};

} // namespace

void installPhysics(Engine& engine) {
    // Twice would step every world twice per fixed step.
    if (engine.module<PhysicsModule>()) return;
    engine.addModule(std::make_unique<PhysicsModule>());
}

} // namespace platform
