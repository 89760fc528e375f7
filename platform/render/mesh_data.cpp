// MeshData helpers; see mesh_data.h.
#include "platform/render/mesh_data.h"

#include <algorithm>

namespace platform {

// Joins, tints and measures CPU meshes. Appending copies the other mesh's vertices through the
// transform, then shifts its indices by the vertex count held before the copy, so they point at
// the new vertices.
void MeshData::append(const MeshData& other, const Matrix4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale; it
    // needs an invertible transform.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding inside out; flip it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    vertices.reserve(vertices.size() + other.vertices.size());
    for (MeshVertex v : other.vertices) {
        v.position = Vector3(transform * Vector4(v.position, 1.0f));
        const Vector3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        v.normal = len > 0.0f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    // Copies whole triples; one or two leftover indices are dropped.
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

void MeshData::paint(const Vector4& color) {
    for (MeshVertex& v : vertices) v.color = color;
}

void MeshData::bounds(Vector3& min, Vector3& max) const {
    if (vertices.empty()) {
        min = max = Vector3(0.0f);
        return;
    }
    // Starts from a real vertex, so a mesh far from the origin is not stretched to include zero.
    min = max = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
}

} // namespace platform
