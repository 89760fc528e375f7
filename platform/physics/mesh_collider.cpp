// MeshCollider: registration, and the code path for setting a mesh.
#include "platform/physics/mesh_collider.h"

#include "platform/core/field_codecs.h"

namespace platform {

VELOCORE_REGISTER(MeshCollider)
void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    reflectBase(t);
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
}

void MeshCollider::setMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    shapeChanged();
}

} // namespace platform
