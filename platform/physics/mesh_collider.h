// MeshCollider: a static triangle mesh in the object's local space (metres).
// Only static: under a Rigidbody it is left out with a warning.
#pragma once

#include "platform/physics/collider.h"
#include "platform/math/math_types.h"

#include <vector>

namespace platform {

class MeshCollider : public Collider {
    VELOCORE_COMPONENT(MeshCollider)
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles; // three vertex indices per triangle

    // Replaces the mesh; a collider already in the world is rebuilt at the next step.
    void setMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
};

} // namespace platform
