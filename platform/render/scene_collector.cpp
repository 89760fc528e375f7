// What a scene draws this frame; see scene_collector.h.
#include "platform/render/scene_collector.h"

#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/decal_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_generator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_environment.h"

#include <cstdio>
#include <typeinfo>
#include <unordered_map>
#include <optional>
#include <utility>

namespace platform {

namespace {

std::string pointerKey(const char* kind, const void* p, std::size_t a, std::size_t b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s|%p|%zu|%zu", kind, p, a, b);
    return buffer;
}

// Numbers a shape does not need stay 0: a sphere of radius 0.5 gives sphere|0.5|0|0|0.
// MeshRenderer::meshKey writes its size with commas, so its keys cannot equal these even for the
// same kind, which matters because the meshes are built differently.
std::string numberKey(const char* kind, float a, float b = 0.0f, float c = 0.0f, int d = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s|%g|%g|%g|%d", kind, a, b, c, d);
    return buffer;
}

// What a component is to the collector, worked out once per component type (the casts
// below ran for every component of every object every frame). Looked up by the address of
// the type's record, not by a type_index, whose hash runs over the type's name on every
// call; should a type ever have two records, each simply gets its own entry.
enum class Role { None, Camera, Light, Environment, Decal, MeshRenderer, Wheel, Skin, Collider };

Role roleOf(const Component& c) {
    // One table per thread, so lookups need no lock.
    thread_local std::unordered_map<const std::type_info*, Role> roles;
    // Through a reference to a polymorphic object typeid gives the actual type, not Component.
    const std::type_info* type = &typeid(c);
    if (auto it = roles.find(type); it != roles.end()) return it->second;
    Role role = Role::None;
    // WheelCollider has to be tested before Collider: a wheel is a Collider too and would
    // otherwise never get its own role. Types that match nothing are stored as None, so they skip
    // the casts next time as well.
    if (dynamic_cast<const Camera*>(&c)) role = Role::Camera;
    else if (dynamic_cast<const Light*>(&c)) role = Role::Light;
    else if (dynamic_cast<const RenderEnvironment*>(&c)) role = Role::Environment;
    else if (dynamic_cast<const DecalRenderer*>(&c)) role = Role::Decal;
    else if (dynamic_cast<const MeshRenderer*>(&c)) role = Role::MeshRenderer;
    else if (dynamic_cast<const WheelCollider*>(&c)) role = Role::Wheel;
    else if (dynamic_cast<const SkinnedMeshRenderer*>(&c)) role = Role::Skin;
    else if (dynamic_cast<const Collider*>(&c)) role = Role::Collider;
    roles.emplace(type, role);
    return role;
}

// The rotation applies first and the position after it, so the shape turns about its own origin.
Matrix4 poseMatrix(const Vector3& p, const Quaternion& q) { return glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(q); }

// The colliders of a skinned rig (a ragdoll's limbs) are dressed by its skin.
bool skinnedAtOrAbove(const GameObject& object) {
    // Starts at the object itself and climbs to the root, where parent() is null.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<SkinnedMeshRenderer>()) return true;
    }
    return false;
}

// Depth first, stopping at the first find. It asks only whether a renderer is there, without
// testing enabled() or the shape's name.
bool hasMeshRendererAtOrBelow(const GameObject& object) {
    if (object.GetComponent<MeshRenderer>()) return true;
    for (const Transform* child : object.transform().children()) {
        if (hasMeshRendererAtOrBelow(child->gameObject())) return true;
    }
    return false;
}

// The look of a collider that nothing dresses: plain orange for objects with a Rigidbody, a grey
// checker for the fixed rest.
Material standIn(const GameObject& object) {
    Material m;
    if (object.GetComponentInParent<Rigidbody>()) {
        m.color = Vector3(0.85f, 0.55f, 0.3f);
        m.roughness = 0.5f;
    } else {
        m.color = Vector3(0.62f, 0.63f, 0.62f);
        m.texture = "checker";
        m.textureScale = 0.25f; // one checker square every 2 m
        m.roughness = 0.85f;
    }
    return m;
}

// Gives every triangle three vertices of its own, because corners shared between faces could not
// each hold the flat normal of their face.
MeshData flatShaded(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    MeshData m;
    // One or two indices left over at the end form no triangle and are ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const int n = static_cast<int>(vertices.size());
        // A triangle that names a missing vertex is dropped, so the reads below stay inside the
        // list.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        const Vector3 pa = vertices[a];
        Vector3 pb = vertices[b], pc = vertices[c];
        Vector3 normal = glm::cross(pb - pa, pc - pa);
        // The physics takes triangles from either side, so track pieces come wound either way.
        // They are ground to ride on: turn every triangle to face up (walls keep theirs).
        if (normal.y < 0.0f) {
            // The swap reverses the winding and the negation keeps the normal in step with it.
            // Corners (0,0,0), (1,0,0), (0,0,1) give a normal of (0,-1,0); after both steps the
            // triangle faces (0,1,0).
            std::swap(pb, pc);
            normal = -normal;
        }
        const float len = glm::length(normal);
        // A triangle without area has a zero cross product; it gets an upward normal instead of a
        // division by zero.
        normal = len > 0.0f ? normal / len : Vector3(0, 1, 0);
        // Read before the three vertices are added, so it is the index of the first of them.
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        // The texture coordinates are x and z in the mesh's own space, so neighbouring triangles
        // line up without a seam.
        for (const Vector3& p : {pa, pb, pc}) m.vertices.push_back({p, normal, {p.x, p.z}, Vector4(1.0f)});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    return m;
}

// The collider's own shape as a draw item (geometry and placement, no material); nothing
// for shapes that cannot be drawn.
std::optional<DrawItem> colliderShape(const Collider& collider, const GameObject& object, const Matrix4& world) {
    DrawItem item;
    item.objectName = object.name();
    // Mesh and terrain colliders keep this placement; the other shapes replace it to add their
    // centre.
    item.model = world;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // Copied into the build function, which then does not need the collider any more. The
        // sphere and capsule do the same.
        const Vector3 size = box->size;
        item.meshKey = numberKey("box", size.x, size.y, size.z);
        item.build = [size] { return MeshGen::box(size); };
        // The centre goes into the placement and not the geometry, so boxes of one size share a
        // mesh wherever their centres are. A MeshRenderer bakes its centre in and has it in its
        // key.
        item.model = world * glm::translate(Matrix4(1.0f), box->center);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        const float r = sphere->radius;
        item.meshKey = numberKey("sphere", r);
        item.build = [r] { return MeshGen::sphere(r, 24); };
        item.model = world * glm::translate(Matrix4(1.0f), sphere->center);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const float r = capsule->radius, h = capsule->height;
        const int axis = capsule->direction;
        // The axis is part of the key because the turn is baked into the vertices below.
        item.meshKey = numberKey("capsule", r, h, 0.0f, axis);
        item.build = [r, h, axis] {
            MeshData m;
            m.append(MeshGen::capsule(r, h, 24), MeshGen::orientAxis(axis));
            return m;
        };
        item.model = world * glm::translate(Matrix4(1.0f), capsule->center);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        // The address and the two list lengths stand for the shape, which spares hashing long
        // lists every frame. The coordinates themselves are not part of the key.
        item.meshKey = pointerKey("meshcollider", mesh, mesh->vertices.size(), mesh->triangles.size());
        // Holds the collider by pointer, not a copy of its lists, so it must run while the
        // collider exists.
        item.build = [mesh] { return flatShaded(mesh->vertices, mesh->triangles); };
    } else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider)) {
        // A grid needs two points a side to have a cell; with one, n - 1 below would be zero.
        if (terrain->resolution < 2) return std::nullopt;
        item.meshKey = pointerKey("terrain", terrain, static_cast<std::size_t>(terrain->resolution),
                                  terrain->heights.size());
        const Vector3 corner = object.transform().position();
        item.build = [terrain, corner] {
            // Here resolution counts points, while a MeshRenderer's terrain counts cells: 101
            // points over 100 m make cells of 1 m. The grid starts at the object's origin and runs
            // toward +x and +z instead of being centred.
            const int n = terrain->resolution;
            const Vector2 cell(terrain->size.x / static_cast<float>(n - 1), terrain->size.z / static_cast<float>(n - 1));
            return MeshGen::heightField(
                n, n, cell, Vector2(0.0f),
                // Through sampleHeight, so the drawn ground is the ground the wheels find.
                [terrain, cell](int x, int z) {
                    return terrain->sampleHeight(static_cast<float>(x) * cell.x, static_cast<float>(z) * cell.y);
                },
                Vector2(corner.x, corner.z));
        };
    } else {
        // Wheels end up here too; addWheel draws those.
        return std::nullopt;
    }
    return item;
}

void addWheel(const WheelCollider& wheel, const GameObject& object, std::vector<DrawItem>& out) {
    Vector3 p;
    Quaternion q;
    wheel.GetWorldPose(p, q);
    // GetWorldPose already answers in world space, so the object's own matrix is not applied
    // again.
    const Matrix4 pose = poseMatrix(p, q);
    // For a radius of 0.5 the width is 0.18. The tyre is then a ring of radius 0.41 and tube 0.09,
    // which reaches exactly 0.5, the radius the physics rolls on.
    const float r = wheel.radius, w = 0.36f * wheel.radius;
    DrawItem tyre;
    tyre.meshKey = numberKey("tyre", r, w);
    tyre.build = [r, w] {
        MeshData m;
        m.append(MeshGen::torus(r - w * 0.5f, w * 0.5f, 36, 14), MeshGen::orientAxis(0));
        return m;
    };
    tyre.model = pose;
    tyre.material.color = Vector3(0.07f, 0.07f, 0.075f);
    tyre.material.roughness = 0.9f;
    tyre.objectName = object.name();
    out.push_back(tyre);
    DrawItem rim;
    // The same two numbers as the tyre's key; only the kind keeps the two meshes apart.
    rim.meshKey = numberKey("rim", r, w);
    rim.build = [r, w] {
        MeshData m;
        // With a radius of 0.5 the rim reaches 0.347, while the tyre's inner edge lies at 0.32, so
        // the rim's edge is sunk into the tyre and no gap shows.
        m.append(MeshGen::rim(r - w * 0.85f, w * 0.55f, 12, 36), MeshGen::orientAxis(0));
        return m;
    };
    rim.model = pose;
    rim.material.color = Vector3(0.75f, 0.76f, 0.78f);
    rim.material.roughness = 0.3f;
    rim.material.metallic = 0.8f;
    rim.objectName = object.name();
    out.push_back(rim);
}

void addColliders(const GameObject& object, const Matrix4& world, std::vector<DrawItem>& out) {
    std::optional<bool> dressedOnce; // worked out only for an object that has a collider to draw
    // The answer holds for the whole object, so several colliders share one search. The search
    // below comes first, and the climb to the root is made only if it finds nothing.
    auto dressed = [&] {
        if (!dressedOnce) dressedOnce = hasMeshRendererAtOrBelow(object) || skinnedAtOrAbove(object);
        return *dressedOnce;
    };
    for (const auto& c : object.components()) {
        const Role role = roleOf(*c);
        if (role != Role::Collider && role != Role::Wheel) continue;
        // Both roles left at this point are Colliders, so a static cast is enough.
        const auto* collider = static_cast<const Collider*>(c.get());
        // Triggers only detect and have no surface to show.
        if (!collider->enabled() || collider->isTrigger) continue;
        if (role == Role::Wheel) {
            const auto* wheel = static_cast<const WheelCollider*>(collider);
            // A wheel counts as dressed when its first child carries a MeshRenderer; other
            // children are not looked at. Wheels are settled before dressed() is asked, so a
            // renderer elsewhere on the object does not hide them.
            const Transform* first = object.transform().childCount() > 0 ? object.transform().GetChild(0) : nullptr;
            if (!first || !first->gameObject().GetComponent<MeshRenderer>()) addWheel(*wheel, object, out);
            continue;
        }
        if (dressed()) continue;
        std::optional<DrawItem> item = colliderShape(*collider, object, world);
        if (!item) continue;
        item->material = standIn(object);
        if (dynamic_cast<const TerrainCollider*>(collider)) {
            // Ground keeps its grass and rock vertex colours, with a little grain on top.
            item->material.color = Vector3(1.0f);
            item->material.texture = "grass";
            item->material.textureScale = 0.5f;
            // Open ground only receives: casting it would fill both shadow cascades for nothing.
            item->castShadows = false;
        }
        out.push_back(std::move(*item));
    }
}

// A MeshRenderer with mesh "collider" dresses the object's first collider (wheels aside)
// in the renderer's material.
std::optional<DrawItem> dressedCollider(const GameObject& object, const Matrix4& world) {
    // The first collider that is not a wheel decides: if it cannot be drawn, the later ones are
    // not tried. Unlike addColliders it tests neither enabled() nor isTrigger, so a renderer can
    // show a trigger's volume.
    for (const auto& c : object.components()) {
        const auto* collider = dynamic_cast<const Collider*>(c.get());
        if (!collider || dynamic_cast<const WheelCollider*>(collider)) continue;
        return colliderShape(*collider, object, world);
    }
    return std::nullopt;
}

} // namespace

FrameScene SceneCollector::collect(const Scene& scene, bool withDebugLines) {
    FrameScene frame;
    // Means something only once view.valid is set; until then the first enabled camera is taken
    // whatever its depth, a negative one included.
    float bestDepth = 0.0f;
    bool haveLight = false, haveEnvironment = false;
    // Without a running engine there is no game clock to ask, so decals are taken at time 0.
    const float now = Engine::current() ? Time::time() : 0.0f; // decals fade by game time
    for (const auto& owned : scene.objects()) {
        const GameObject* object = owned.get();
        if (!object || object->isDestroyPending() || !object->activeInHierarchy()) continue;
        const Matrix4 world = object->transform().localToWorldMatrix();
        for (const auto& c : object->components()) {
            const Role role = roleOf(*c);
            // Colliders wait for addColliders after this loop. Wheels are handled in both places:
            // their contact here, their shape there.
            if (role == Role::None || role == Role::Collider) continue;
            if (role == Role::Camera) {
                const auto* camera = static_cast<const Camera*>(c.get());
                if (!camera->enabled()) continue;
                // The highest depth wins, and on a tie the later camera: with depths 0, 5 and 5
                // the third one is used.
                if (frame.view.valid && camera->depth < bestDepth) continue;
                frame.view.valid = true;
                bestDepth = camera->depth;
                frame.view.position = object->transform().position();
                frame.view.rotation = object->transform().rotation();
                frame.view.fieldOfView = camera->fieldOfView;
                frame.view.minHorizontalFieldOfView = camera->minHorizontalFieldOfView;
                frame.view.nearClip = camera->nearClipPlane;
                frame.view.farClip = camera->farClipPlane;
            } else if (role == Role::Light) {
                const auto* light = static_cast<const Light*>(c.get());
                // The first enabled light in scene order becomes the sun and the rest are ignored.
                if (!light->enabled() || haveLight) continue;
                haveLight = true;
                frame.sun.direction = object->transform().forward();
                // Intensity is multiplied in here, so the frame carries a single colour for the
                // light.
                frame.sun.color = light->color * light->intensity;
                frame.sun.shadows = light->shadows;
            } else if (role == Role::Environment) {
                const auto* env = static_cast<const RenderEnvironment*>(c.get());
                // As with the light, the first enabled one wins; with none, the frame keeps its
                // own defaults.
                if (!env->enabled() || haveEnvironment) continue;
                haveEnvironment = true;
                frame.environment.skyTop = env->skyTopColor;
                frame.environment.skyHorizon = env->skyHorizonColor;
                frame.environment.groundAmbient = env->groundAmbientColor * env->ambientIntensity;
                frame.environment.skyAmbient = env->skyAmbientColor * env->ambientIntensity;
                frame.environment.fogStart = env->fogStart;
                frame.environment.fogEnd = env->fogEnd;
                frame.environment.exposure = env->exposure;
            } else if (role == Role::Decal) {
                const auto* decal = static_cast<const DecalRenderer*>(c.get());
                // A disabled decal counts as fully faded, so one test drops both kinds.
                const float opacity = decal->enabled() ? decal->opacity(now) : 0.0f;
                if (opacity <= 0.0f) continue;
                // The decal lies in the object's x-z plane: size.x stretches x, size.y stretches
                // z, and the y axis is left alone.
                frame.decals.push_back({world * glm::scale(Matrix4(1.0f), Vector3(decal->size.x, 1.0f, decal->size.y)),
                                        Vector4(Vector3(decal->color), opacity)});
            } else if (role == Role::MeshRenderer) {
                const auto* renderer = static_cast<const MeshRenderer*>(c.get());
                // Leaves out names that buildMesh would turn into an empty mesh.
                if (!renderer->enabled() || !MeshRenderer::knownShape(renderer->mesh)) continue;
                DrawItem item;
                if (renderer->mesh == "collider") {
                    std::optional<DrawItem> shape = dressedCollider(*object, world);
                    // No collider, or one that cannot be drawn: the renderer adds nothing this
                    // frame.
                    if (!shape) continue;
                    // Brings the key, build function and placement; the material, shadow setting
                    // and name are then filled in from the renderer below, as for any other shape.
                    item = std::move(*shape);
                } else {
                    item.meshKey = renderer->meshKey();
                    // Built at once in this frame if the renderer has no mesh for the key yet.
                    item.build = [renderer] { return renderer->buildMesh(); };
                    item.model = world;
                    // An item with a Rigidbody may change place from frame to frame, so it is
                    // marked as movable.
                    item.movable = object->GetComponentInParent<Rigidbody>() != nullptr;
                }
                item.material.color = renderer->color;
                item.material.texture = renderer->texture;
                item.material.textureScale = renderer->textureScale;
                item.material.textureOffset = renderer->textureOffset;
                item.material.roughness = renderer->roughness;
                item.material.metallic = renderer->metallic;
                item.material.emission = renderer->emission;
                item.material.opacity = renderer->opacity;
                item.castShadows = renderer->castShadows && renderer->opacity >= 1.0f;
                item.objectName = object->name();
                frame.items.push_back(std::move(item));
            } else if (role == Role::Wheel) {
                const auto* wheel = static_cast<const WheelCollider*>(c.get());
                if (!wheel->enabled()) continue;
                Vector3 p;
                Quaternion q;
                wheel->GetWorldPose(p, q);
                // The object's own down is used, not the rotation in q, which belongs to the
                // wheel's pose.
                const Vector3 down = -object->transform().up();
                // A hub at height 0.5 on a level object with radius 0.5 gives a point at height 0
                // and a second value of 0.275. Every enabled wheel adds one, whether or not it
                // touches the ground.
                frame.contacts.emplace_back(p + down * wheel->radius, 0.55f * wheel->radius);
            } else if (role == Role::Skin) {
                const auto* skin = static_cast<const SkinnedMeshRenderer*>(c.get());
                // One that is not ready is left out of this frame and asked again in the next.
                if (!skin->enabled() || !skin->ready()) continue;
                SkinnedDrawItem item;
                item.meshKey = skin->meshKey();
                item.build = [skin] { return skin->buildMesh(); };
                item.model = world;
                // Fetched every frame and carried beside the key, separately from the mesh that
                // buildMesh makes.
                item.palette = skin->palette();
                item.material.color = Vector3(1.0f);
                item.material.roughness = skin->roughness;
                item.material.metallic = skin->metallic;
                item.material.opacity = skin->opacity;
                item.castShadows = skin->castShadows && skin->opacity >= 1.0f;
                item.objectName = object->name();
                frame.skinned.push_back(std::move(item));
            }
        }
        // Runs once per object, after its components, and adds to the same list as the
        // MeshRenderers.
        addColliders(*object, world, frame.items);
    }
    // Both switches must be on: the caller's argument and the physics' own setting.
    if (withDebugLines && Physics::debugDraw()) {
        for (const auto& line : Physics::debugLines()) frame.lines.push_back({line.from, line.to, line.color});
    }
    return frame;
}

} // namespace platform
