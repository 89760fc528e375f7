// SkinnedMeshData; see skinned_mesh_data.h.
#include "platform/render/skinned_mesh_data.h"

#include <algorithm>

namespace platform {

// Folds every vertex position into a box seeded from the first vertex, so the origin is included
// only if the mesh reaches it.
void SkinnedMeshData::bounds(Vector3& min, Vector3& max) const {
    if (vertices.empty()) {
        min = max = Vector3(0.0f);
        return;
    }
    min = max = vertices.front().position;
    for (const SkinnedVertex& v : vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
}

} // namespace platform
