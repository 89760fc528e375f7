// Physics: the static facade over the active scene's physics world.
#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace platform {
namespace {
// Forwards static calls to the active scene's physics world, looked up afresh on each call so that
// a scene change needs no reset here. The debug switch is one flag for all scenes.
bool g_debugDraw = false;

detail::PhysicsWorld* activeWorld() {
    Engine* engine = Engine::current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    return scene ? &scene->extension<detail::PhysicsWorld>() : nullptr;
}
} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask) {
    detail::PhysicsWorld* world = activeWorld();
    // With no world, this short-circuits to false and leaves hit untouched.
    return world && world->raycast(origin, direction, maxDistance, hit, layerMask);
}

Vector3 Physics::gravity() { return Vector3(0.0f, -gravityMagnitude, 0.0f); }

void Physics::setDebugDraw(bool on) { g_debugDraw = on; }
bool Physics::debugDraw() { return g_debugDraw; }

const std::vector<Physics::DebugLine>& Physics::debugLines() {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<DebugLine> none;
    if (!g_debugDraw) return none;
    detail::PhysicsWorld* world = activeWorld();
    return world ? world->debugLines() : none;
}

} // namespace platform
