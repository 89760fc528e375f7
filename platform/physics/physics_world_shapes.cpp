// PhysicsWorld, collider shapes: the Bullet shape each collider type becomes, scaled by
// the object's world scale, with the offset of its centre from the collider object.
#include "platform/physics/physics_world.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world_support.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::detail {

namespace {

// Smallest half-extent or radius a shape is given, m: a zero-sized collider still collides.
constexpr float kMinExtent = 1e-4f;

void buildCapsule(ColliderRecord& r, const CapsuleCollider& cap, const Vector3& scale) {
    const int axis = std::clamp(cap.direction, 0, 2);
    const float radial = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                             : std::max(scale.x, scale.y);
    const float radius = std::max(std::abs(cap.radius) * radial, kMinExtent);
    const float length = std::max(std::abs(cap.height) * scale[axis] - 2.0f * radius, 0.0f);
    if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, length);
    else if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(radius, length);
    else r.shape = std::make_unique<btCapsuleShapeZ>(radius, length);
    r.shapeOffset = cap.center * scale;
}

// The mesh's scaled vertices and its indices are copied into the record, which the
// Bullet shape then points into. No shape for an empty mesh or an index out of range.
void buildMesh(ColliderRecord& r, const MeshCollider& mesh, const Vector3& scale) {
    const size_t triangleCount = mesh.triangles.size() / 3;
    if (triangleCount == 0 || mesh.vertices.empty()) return;
    r.meshVertices.clear();
    for (const Vector3& v : mesh.vertices) {
        const Vector3 s = v * scale;
        r.meshVertices.insert(r.meshVertices.end(), {s.x, s.y, s.z});
    }
    r.meshIndices.assign(mesh.triangles.begin(), mesh.triangles.begin() + triangleCount * 3);
    for (int& i : r.meshIndices) {
        if (i < 0 || i >= static_cast<int>(mesh.vertices.size())) {
            Log::error("MeshCollider on '" + mesh.gameObject().name() + "': triangle index " +
                       std::to_string(i) + " is outside its " + std::to_string(mesh.vertices.size()) +
                       " vertices");
            return;
        }
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangleCount);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    r.meshArray->addIndexedMesh(part, PHY_INTEGER);
    r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
}

// The heights are copied into the record (the Bullet field points into them).
void buildTerrain(ColliderRecord& r, const TerrainCollider& terrain, const Vector3& scale) {
    const int n = std::max(terrain.resolution, 2);
    r.fieldHeights.assign(static_cast<size_t>(n) * n, 0.0f);
    float lo = 0.0f, hi = 0.0f;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const float h = terrain.heightAt(x, z) * terrain.size.y * scale.y;
            r.fieldHeights[static_cast<size_t>(z) * n + x] = h;
            if (x == 0 && z == 0) lo = hi = h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    }
    auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, r.fieldHeights.data(), lo, hi, 1, false);
    // Each field reaches a millimetre past its edges. Side by side, two fields would otherwise
    // leave a sliver on their shared edge that a ray falls through: a point a few micrometres
    // short of the edge rounds onto the far edge of one field (which Bullet leaves out) and lies
    // outside the bounds of the other. A wheel riding along the seam then drops through the ground.
    constexpr float overlap = 0.001f; // m
    const float sizeX = terrain.size.x * scale.x, sizeZ = terrain.size.z * scale.z;
    field->setLocalScaling(btVector3((sizeX + 2.0f * overlap) / (n - 1), 1.0f, (sizeZ + 2.0f * overlap) / (n - 1)));
    field->buildAccelerator();
    // Bullet centres the field on its bounding box; the object sits at the min corner.
    r.shapeOffset =
        Vector3(terrain.size.x * scale.x * 0.5f, (lo + hi) * 0.5f, terrain.size.z * scale.z * 0.5f);
    r.shape = std::move(field);
}

// Triangle meshes and height fields are static only: under a body they are left out.
bool staticOnly(const Collider& c, const char* type, const char* what, bool forCompound) {
    if (!forCompound) return false;
    Log::warning(std::string(type) + " on '" + c.gameObject().name() + "' is under a Rigidbody; " + what +
                 " are static only, so it is left out");
    return true;
}

} // namespace

void PhysicsWorld::buildShape(ColliderRecord& r, bool forCompound) {
    Collider& c = *r.collider;
    const Vector3 scale = worldScale(c.transform());
    r.shape.reset();
    r.shapeOffset = Vector3(0.0f);
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        const Vector3 half = glm::max(glm::abs(box->size * scale) * 0.5f, Vector3(kMinExtent));
        r.shape = std::make_unique<btBoxShape>(toBt(half));
        r.shapeOffset = box->center * scale;
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        r.shape = std::make_unique<btSphereShape>(
            std::max(std::abs(sphere->radius) * maxComponent(scale), kMinExtent));
        r.shapeOffset = sphere->center * scale;
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        buildCapsule(r, *cap, scale);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        if (!staticOnly(c, "MeshCollider", "triangle meshes", forCompound)) buildMesh(r, *mesh, scale);
    } else if (auto* terrain = dynamic_cast<TerrainCollider*>(&c)) {
        if (!staticOnly(c, "TerrainCollider", "height fields", forCompound)) buildTerrain(r, *terrain, scale);
    }
}

} // namespace platform::detail
