// SkinnedMeshData: a triangle mesh whose vertices follow up to four bones each,
// in the renderer's space at the bind pose.
#pragma once

#include "platform/math/math_types.h"

#include <cstdint>
#include <vector>

namespace platform {

struct SkinnedVertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
    Vector4 color{1.0f};
    Vector4 bones{0.0f};   // palette indices (whole numbers)
    Vector4 weights{0.0f}; // summing to 1
};

struct SkinnedMeshData {
    std::vector<SkinnedVertex> vertices;
    std::vector<std::uint32_t> indices;

    bool empty() const { return indices.empty(); }
    // Bounds of the bind pose, both zero when empty.
    void bounds(Vector3& min, Vector3& max) const;
};

} // namespace platform
