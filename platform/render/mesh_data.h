// MeshData: a triangle mesh on the CPU, as the procedural generators build it and
// the renderer uploads it. Positions in metres; texture coordinates in metres too,
// so a material's textureScale reads as tiles per metre on every mesh.
#pragma once

#include "platform/math/math_types.h"

#include <cstdint>
#include <vector>

namespace platform {

struct MeshVertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
    Vector4 color{1.0f}; // multiplied with the material colour
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise seen from outside

    bool empty() const { return indices.empty(); }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Appends `other` moved by `transform` (normals by its rotation part).
    void append(const MeshData& other, const Matrix4& transform = Matrix4(1.0f));
    // Sets every vertex colour.
    void paint(const Vector4& color);
    // Axis-aligned bounds of the vertices; both zero for an empty mesh.
    void bounds(Vector3& min, Vector3& max) const;
};

} // namespace platform
