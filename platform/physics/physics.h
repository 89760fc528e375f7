// Physics: scene-wide queries and settings of the active scene's physics world.
#pragma once

#include "platform/math/math_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/raycast_hit.h"

#include <limits>
#include <vector>

namespace platform {

class Physics {
public:
    // First collider along the ray within maxDistance (infinity allowed) whose object's
    // layer is in layerMask. Triggers are hit like any collider when their layer is in the
    // mask. False with no hit, a zero direction or no active scene.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit) {
        return Raycast(origin, direction, std::numeric_limits<float>::infinity(), hit);
    }

    // Standard gravity, m/s²: the one value the world, the wheels and the tests use.
    static constexpr float gravityMagnitude = 9.81f;
    // m/s², world (straight down).
    static Vector3 gravity();

    // Debug view: the wheel rays, contact points and forces of the last physics step.
    // Costs nothing while off; the list is then empty.
    struct DebugLine {
        Vector3 from, to, color;
    };
    static void setDebugDraw(bool on);
    static bool debugDraw();
    static const std::vector<DebugLine>& debugLines();
};

} // namespace platform
