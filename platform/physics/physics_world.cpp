// PhysicsWorld: registration, grouping of colliders into bodies, the fixed step
// and its sub-steps, ray casts and trigger bookkeeping. The wheel colliders'
// sub-step lives in wheel_simulation.cpp.
#include "platform/physics/physics_world.h"

#include "platform/core/engine_call.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/spring_joint.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <functional>
#include <numbers>

namespace platform::detail {
namespace {

// Mirrors scene components into a Bullet dynamics world and carries the results back. Adding or
// changing a component makes or marks a record; resolve() later builds what is marked, colliders
// first, then bodies, then joints, since bodies need their colliders' shapes and joints need
// finished bodies. step() pulls transforms in, runs the sub-steps, writes poses back and then
// sends trigger events. The id-keyed maps own the records; other lists and the components hold raw
// pointers to them. The written pose in a body record is what tells a script's move from one made
// by physics.
constexpr float kGravity = 9.81f;
// Serves both as the triggers' broadphase group and, cleared from their mask, as the group they
// refuse to pair with.
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

// Multiplies the local scales from the object up to the root, component by component, without
// regard to rotations in between. The result is made positive, so a mirrored object still gives
// usable sizes: a child of (3, 1, -1) under a parent of (2, 1, 1) yields (6, 1, 1).
Vector3 worldScale(const Transform& t) {
    Vector3 s(1.0f);
    for (const Transform* p = &t; p; p = p->parent()) s *= p->localScale();
    return glm::abs(s);
}

float maxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

btTransform makeTransform(const Vector3& p, const Quaternion& q) { return btTransform(toBt(q), toBt(p)); }

// Shape volume, m³, for the default mass distribution.
float shapeVolume(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // Bullet stores a box shrunk by its collision margin, so the margin is added back to get
        // the full size.
        const btVector3 e = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return 8.0f * e.x() * e.y() * e.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const float r = static_cast<const btSphereShape&>(shape).getRadius();
        return 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        // getHalfHeight() covers the cylinder alone, without the caps. The two caps together make
        // one sphere, so radius 0.5 with a cylinder of length 1 gives 0.785 + 0.524 = 1.309.
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        const float r = c.getRadius();
        return std::numbers::pi_v<float> * r * r * (2.0f * c.getHalfHeight()) +
               4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
    }
    // A shape of volume 0 takes no share of the mass or the centroid in rebuildBody(). The shapes
    // that buildShape() allows under a body are boxes, spheres and capsules, which are handled
    // above.
    default:
        return 0.0f;
    }
}

// Two surfaces touching get the mean of their friction and of their bounciness (Bullet
// would multiply them, which makes every default surface far slipperier than its 0.6).
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}
// Bounciness 0 against 1 gives 0.5, where a product would give 0.
btScalar meanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

} // namespace

// Returns null for a template or an object outside any scene, so callers have to check the result
// before they register anything.
PhysicsWorld* worldOf(const Component& c) {
    GameObject& o = c.gameObject();
    if (o.isTemplate() || !o.scene()) return nullptr;
    return &o.scene()->extension<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to these four helpers, so they are made before it and must
    // outlive it.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -kGravity, 0));
    // Static boxes only get a new bounding box when they move (we tell Bullet then).
    world_->setForceUpdateAllAabbs(false);
    // Both callbacks are Bullet globals, not settings of this world: they change how contacts are
    // combined for any other Bullet world in the process too.
    gCalculateCombinedFrictionCallback = meanFriction;
    gCalculateCombinedRestitutionCallback = meanRestitution;
}

// Constraints go first because they refer to the bodies, then collision objects and bodies leave
// the world before the maps free them. The components can outlive this object, so their record
// pointers are cleared; a later removeBody() or removeCollider() then returns at once.
PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, j] : joints_) dropJoint(*j);
    for (auto& [id, c] : colliders_) {
        if (c->object) world_->removeCollisionObject(c->object.get());
        c->collider->record_ = nullptr;
    }
    for (auto& [id, b] : bodies_) {
        removeBodyFromWorld(*b);
        b->rb->record_ = nullptr;
    }
    for (auto& [id, j] : joints_) {
        j->joint->record_ = nullptr;
    }
}

// ---- registration ----

void PhysicsWorld::addBody(Rigidbody& rb) {
    // A body that already has a record is left alone, so registering twice does no harm.
    if (rb.record_) return;
    auto r = std::make_unique<BodyRecord>();
    r->world = this;
    r->rb = &rb;
    r->id = nextId_++;
    rb.record_ = r.get();
    // Colliders below it (down to the next body) change hands.
    std::vector<const Transform*> open{&rb.transform()};
    // Walks the whole subtree, nested bodies included. A collider that belongs to a nested body is
    // marked as well, but ownerOf() finds the nearest body again and gives it back to the same
    // owner. Colliders without a record are skipped, as they find their owner when they are
    // registered and placed.
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        for (const auto& comp : t->gameObject().components()) {
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record_) markDirty(*c->record_);
        }
        for (const Transform* child : t->children()) open.push_back(child);
    }
    bodies_[r->id] = std::move(r);
    // buildJoint() gives up when one of its bodies has no record yet and clears the dirty flag. A
    // new body may be the one a joint was waiting for, so they are all tried again.
    for (auto& [id, j] : joints_) j->dirty = true;
    structureDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyRecord* r = rb.record_;
    if (!r) return;
    // Hand the simulation state back to the component.
    if (r->body) {
        // rebuildBody() starts from these two values when there is no Bullet body yet, so a body
        // that is removed and added again keeps its motion.
        rb.velocity_ = fromBt(r->body->getLinearVelocity());
        rb.angularVelocity_ = fromBt(r->body->getAngularVelocity());
    }
    // A constraint refers to the Bullet body directly, so it has to go before the body is freed.
    // Marking the joint lets the next resolve() look at it again.
    for (auto& [id, j] : joints_) {
        if (j->bodyA == r || j->bodyB == r) {
            dropJoint(*j);
            j->dirty = true;
        }
    }
    // A copy is needed because detachCollider() erases from children and wheels while the loop
    // below runs. Triggers riding the body are not in those two lists and are picked out of
    // riders_.
    std::vector<ColliderRecord*> riding = r->children;
    riding.insert(riding.end(), r->wheels.begin(), r->wheels.end());
    for (ColliderRecord* c : riders_) {
        if (c->body == r) riding.push_back(c);
    }
    // The colliders outlive the body. They lose their link to it now, while the record still
    // exists, and the next resolve() places them again, under the next body up the hierarchy or as
    // static objects.
    for (ColliderRecord* c : riding) {
        detachCollider(*c);
        markDirty(*c);
    }
    std::erase_if(riders_, [r](const ColliderRecord* c) { return c->body == r; });
    // Erasing the record also frees the Bullet body it owns, so the body has to leave the world
    // first.
    removeBodyFromWorld(*r);
    rb.record_ = nullptr;
    bodies_.erase(r->id);
    structureDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.record_) return;
    auto r = std::make_unique<ColliderRecord>();
    r->world = this;
    r->collider = &c;
    r->id = nextId_++;
    c.record_ = r.get();
    // Nothing reaches Bullet here. The shape and the role are worked out by placeCollider() in the
    // next resolve(), when the bodies above the collider are registered too; the sort and unique
    // there take care of a collider that is listed twice.
    pending_.push_back(r.get());
    colliders_[r->id] = std::move(r);
    structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c, bool notify) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    // The exit events go out first, while the record and its collider are still whole for the
    // callbacks to use. With notify false the pairs are dropped without events.
    exitPairsOf(*r, notify);
    detachCollider(*r);
    // These lists hold plain pointers, so the record has to be out of them before the map frees
    // it.
    std::erase(pending_, r);
    std::erase(fixed_, r);
    std::erase(riders_, r);
    c.record_ = nullptr;
    colliders_.erase(r->id);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    // Whatever changed, the collider is taken apart and placed anew at the next resolve(), since a
    // change can affect its role as well as its shape. An unregistered collider needs nothing.
    if (c.record_) markDirty(*c.record_);
}

// The slot is the component's own pointer to its record. It being set means the joint is
// registered, and removeJoint() clears it again. The constraint itself is built in resolve(), once
// the bodies are ready.
void PhysicsWorld::addJoint(Joint& joint, JointRecord*& slot) {
    if (slot) return;
    auto r = std::make_unique<JointRecord>();
    r->world = this;
    r->joint = &joint;
    r->id = nextId_++;
    slot = r.get();
    joints_[r->id] = std::move(r);
    structureDirty_ = true;
}

void PhysicsWorld::removeJoint(JointRecord*& slot) {
    if (!slot) return;
    // The constraint has to leave the world before the record that owns it is erased.
    dropJoint(*slot);
    joints_.erase(slot->id);
    slot = nullptr;
}

// ---- grouping ----

BodyRecord* PhysicsWorld::ownerOf(const Collider& c) const {
    // Starts at the collider's own object and goes up, so the nearest body wins.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
                // A Rigidbody without a record takes no part in the simulation, so the search
                // passes over it to the next one above.
                if (rb->record_) return rb->record_;
            }
        }
    }
    return nullptr;
}

// Undoes whatever placeCollider() did, for whichever role the collider has, and can be called on
// one that was never placed. It leaves the dirty flag alone; the caller decides whether the
// collider is to be placed again.
void PhysicsWorld::detachCollider(ColliderRecord& c) {
    // The collision object points at the shape, so it leaves the world and is freed before the
    // shape is.
    if (c.object) {
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (c.body) {
        auto& ch = c.body->children;
        // The body's compound shape refers to this collider's shape by pointer, and mass and
        // inertia were shared out with it, so losing a child calls for a rebuild. Wheels have no
        // part in the compound and need none.
        if (std::erase(ch, &c) > 0) c.body->dirty = true;
        std::erase(c.body->wheels, &c);
        c.body = nullptr;
    }
    // A triangle mesh shape reads its triangles through meshArray, so the shape goes first.
    c.shape.reset();
    c.meshArray.reset();
    c.role = ColliderRole::None;
    c.childIndex = -1;
}

// Bakes the world scale into the shape's own dimensions and sets shapeOffset to the shape's
// centre, scaled but still in the collider's rotation. When nothing can be built, r.shape stays
// null, and placeCollider() then leaves the collider without a role.
void PhysicsWorld::buildShape(ColliderRecord& r, bool forCompound) {
    Collider& c = *r.collider;
    const Vector3 scale = worldScale(c.transform());
    r.shape.reset();
    r.shapeOffset = Vector3(0.0f);
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        // Size (1, 2, 1) under scale (2, 1, 1) gives half extents (1, 1, 0.5). The small minimum
        // keeps a flat box from having no thickness at all.
        const Vector3 half = glm::max(glm::abs(box->size * scale) * 0.5f, Vector3(1e-4f));
        r.shape = std::make_unique<btBoxShape>(toBt(half));
        r.shapeOffset = box->center * scale;
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot be stretched along one axis, so the largest scale counts: radius 0.5
        // under (1, 3, 1) becomes 1.5.
        r.shape = std::make_unique<btSphereShape>(std::max(std::abs(sphere->radius) * maxComponent(scale), 1e-4f));
        r.shapeOffset = sphere->center * scale;
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        const int axis = std::clamp(cap->direction, 0, 2);
        // The radius follows the larger scale of the two axes across the capsule; the scale along
        // it affects the height alone.
        const float radial = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                                 : std::max(scale.x, scale.y);
        const float radius = std::max(std::abs(cap->radius) * radial, 1e-4f);
        // The component's height is measured from tip to tip, while Bullet wants the length of the
        // cylinder between the caps. Height 2 with radius 0.5 leaves 1. A height below the
        // diameter leaves 0, which is a sphere.
        const float length = std::max(std::abs(cap->height) * scale[axis] - 2.0f * radius, 0.0f);
        if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, length);
        else if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(radius, length);
        else r.shape = std::make_unique<btCapsuleShapeZ>(radius, length);
        r.shapeOffset = cap->center * scale;
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        if (forCompound) {
            Log::warning("MeshCollider on '" + c.gameObject().name() +
                         "' is under a Rigidbody; triangle meshes are static only, so it is left out");
            return;
        }
        // Integer division drops an unfinished triple at the end of the index list, so 7 indices
        // count as 2 triangles.
        const size_t triangleCount = mesh->triangles.size() / 3;
        if (triangleCount == 0 || mesh->vertices.empty()) return;
        // Bullet reads vertices and indices in place and does not copy them. The scaled copies
        // therefore live in the record and must not be resized or freed while the shape exists.
        r.meshVertices.clear();
        for (const Vector3& v : mesh->vertices) {
            const Vector3 s = v * scale;
            r.meshVertices.insert(r.meshVertices.end(), {s.x, s.y, s.z});
        }
        r.meshIndices.assign(mesh->triangles.begin(), mesh->triangles.begin() + triangleCount * 3);
        for (int& i : r.meshIndices) {
            // One index out of range rejects the whole mesh. The check comes before the shape is
            // made because building its tree already reads the vertices through these indices.
            if (i < 0 || i >= static_cast<int>(mesh->vertices.size())) {
                Log::error("MeshCollider on '" + c.gameObject().name() + "': triangle index " + std::to_string(i) +
                           " is outside its " + std::to_string(mesh->vertices.size()) + " vertices");
                return;
            }
        }
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(triangleCount);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        r.meshArray->addIndexedMesh(part, PHY_INTEGER);
        r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
    } else if (auto* terrain = dynamic_cast<TerrainCollider*>(&c)) {
        if (forCompound) {
            Log::warning("TerrainCollider on '" + c.gameObject().name() +
                         "' is under a Rigidbody; height fields are static only, so it is left out");
            return;
        }
        // Two samples a side are the least that make one cell, and the cell size below divides by
        // n - 1.
        const int n = std::max(terrain->resolution, 2);
        r.fieldHeights.assign(static_cast<size_t>(n) * n, 0.0f);
        float lo = 0.0f, hi = 0.0f;
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                // Heights are stored already scaled, which is why the local scaling below is 1 in
                // y. Samples go row by row, with x running fastest.
                const float h = terrain->heightAt(x, z) * terrain->size.y * scale.y;
                r.fieldHeights[static_cast<size_t>(z) * n + x] = h;
                // The range starts from the first sample, not from 0. A field between 50 and 60
                // would otherwise count as 0 to 60, and Bullet would centre it at 30 instead of
                // 55.
                if (x == 0 && z == 0) lo = hi = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        }
        auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, r.fieldHeights.data(), lo, hi, 1, false);
        // Bullet's grid ray test leaves out a field's far edge, and a ray on the seam between two
        // tiles rounds onto one side or the other when taken into a field's frame, so a wheel on
        // a seam could fall through both. Each field reaches a few rounding steps past its edges.
        const Vector3 far = glm::abs(c.transform().position()) + glm::abs(terrain->size * scale);
        // The margin grows with the distance from the origin because float rounding does: 1000
        // units out it is 8 * 1.19e-7 * 1000, roughly 0.001. Near the origin the 1.0 keeps it
        // above zero.
        const float seam = 8.0f * std::numeric_limits<float>::epsilon() * std::max({far.x, far.z, 1.0f});
        const float sizeX = terrain->size.x * scale.x, sizeZ = terrain->size.z * scale.z;
        // n samples span n - 1 cells, so a size of 100 with 101 samples gives cells of 1 plus a
        // trace. The field stays centred, which puts one seam width past each side.
        field->setLocalScaling(btVector3((sizeX + 2.0f * seam) / (n - 1), 1.0f, (sizeZ + 2.0f * seam) / (n - 1)));
        field->buildAccelerator();
        // Bullet centres the field on its bounding box; the object sits at the min corner.
        r.shapeOffset = Vector3(terrain->size.x * scale.x * 0.5f, (lo + hi) * 0.5f, terrain->size.z * scale.z * 0.5f);
        r.shape = std::move(field);
    }
}

// Starts from a clean state and then picks one role, in this order: wheel, trigger, part of a
// body, static. A wheel is tested first because it has no shape, and a trigger before the owner
// because it stays an object of its own even under a body. An early return leaves the role at
// None.
void PhysicsWorld::placeCollider(ColliderRecord& r) {
    detachCollider(r);
    r.dirty = false;
    Collider& c = *r.collider;
    BodyRecord* owner = ownerOf(c);
    const Transform& t = c.transform();
    // sync() compares these with the transform to notice that a static collider or a trigger
    // without a body has moved.
    r.lastPosition = t.position();
    r.lastRotation = t.rotation();
    if (dynamic_cast<WheelCollider*>(&c)) {
        if (!owner) return; // a wheel without a body does nothing
        r.role = ColliderRole::Wheel;
        r.body = owner;
        auto& list = owner->wheels;
        // Kept sorted by id, so the order depends on registration and not on which collider
        // happened to be placed last. The simulation goes through the wheels in this order, which
        // keeps runs repeatable.
        list.insert(std::upper_bound(list.begin(), list.end(), &r,
                                     [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; }),
                    &r);
        return;
    }
    if (c.isTrigger) {
        // Built as a shape of its own even when there is an owner, so a mesh or terrain is allowed
        // here although it could not be part of a body.
        buildShape(r, false);
        if (!r.shape) return;
        r.role = ColliderRole::Trigger;
        // The owner may be null. That decides the list resolve() puts the trigger in: riders_ when
        // it follows a body, fixed_ when it stands alone.
        r.body = owner;
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        // Bullet still finds the contacts but does not push on them. The ray casts and
        // collectTriggerOverlaps() also recognise a trigger by this flag.
        r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // colliderAt() gets from a Bullet object back to its record through this pointer.
        r.object->setUserPointer(&r);
        r.object->setWorldTransform(makeTransform(r.lastPosition + r.lastRotation * r.shapeOffset, r.lastRotation));
        // Clearing the triggers' own bit from the mask keeps two triggers from ever forming a
        // pair.
        world_->addCollisionObject(r.object.get(), kTriggerGroup, btBroadphaseProxy::AllFilter ^ kTriggerGroup);
        // Bullet skips a pair when both sides sleep, so a trigger without a body costs nothing
        // against static ground, while bodies, which are kept awake, are still noticed. A trigger
        // on a body stays awake and so can meet static objects.
        if (!owner) r.object->setActivationState(ISLAND_SLEEPING);
        return;
    }
    if (owner) {
        buildShape(r, true);
        // A mesh or terrain collider under a body ends here, with a warning logged and no role.
        if (!r.shape) return;
        r.role = ColliderRole::CompoundChild;
        r.body = owner;
        auto& list = owner->children;
        list.insert(std::upper_bound(list.begin(), list.end(), &r,
                                     [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; }),
                    &r);
        // The shape goes into the body's compound in rebuildBody(). resolve() does that after the
        // pending colliders are placed, so several new children cost one rebuild.
        owner->dirty = true;
        return;
    }
    buildShape(r, false);
    if (!r.shape) return;
    r.role = ColliderRole::Static;
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    r.object->setUserPointer(&r);
    r.object->setFriction(c.material.dynamicFriction);
    r.object->setRestitution(c.material.bounciness);
    r.object->setWorldTransform(makeTransform(r.lastPosition + r.lastRotation * r.shapeOffset, r.lastRotation));
    // Static objects are not paired with each other. Bullet puts kinematic bodies in the same
    // group, so those do not pair with static colliders either.
    world_->addCollisionObject(r.object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // A sleeping object is left out of Bullet's bounding box update in each step, so sync() has to
    // refresh the box when the object moves.
    r.object->setActivationState(ISLAND_SLEEPING);
}

// The inWorld flag makes a second call harmless.
void PhysicsWorld::removeBodyFromWorld(BodyRecord& r) {
    if (r.body && r.inWorld) world_->removeRigidBody(r.body.get());
    r.inWorld = false;
}

// Gives the point relative to the object's position, not to its centre of mass, and without
// undoing the scale.
Vector3 PhysicsWorld::bodyFrameOf(const BodyRecord& r, const Vector3& worldPoint) const {
    const Transform& t = r.rb->transform();
    return glm::inverse(t.rotation()) * (worldPoint - t.position());
}

// Makes a new Bullet body from the current child shapes and carries the motion over from the old
// one. The body's mass, centre and inertia come from the component where a script has written them
// and from the shapes otherwise.
void PhysicsWorld::rebuildBody(BodyRecord& r) {
    r.dirty = false;
    Rigidbody& rb = *r.rb;
    const Transform& t = rb.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const Quaternion inverseRotation = glm::inverse(rotation);

    // These count for a first build. Once a Bullet body exists, its live velocities are the
    // current ones.
    Vector3 velocity = rb.velocity_, spin = rb.angularVelocity_;
    if (r.body) {
        velocity = fromBt(r.body->getLinearVelocity());
        spin = fromBt(r.body->getAngularVelocity());
        removeBodyFromWorld(r);
    }

    // Children in the body frame.
    struct Part {
        btCollisionShape* shape;
        Vector3 offset;
        Quaternion rotation;
        float volume;
    };
    std::vector<Part> parts;
    for (ColliderRecord* c : r.children) {
        const Transform& ct = c->collider->transform();
        const Quaternion cr = ct.rotation();
        // Shape offsets are in the collider's own rotation, so they are turned into the world
        // first and then into the body frame, relative to the object's position for now.
        const Vector3 centre = ct.position() + cr * c->shapeOffset;
        parts.push_back({c->shape.get(), inverseRotation * (centre - position), glm::normalize(inverseRotation * cr),
                         shapeVolume(*c->shape)});
    }
    // The centre is the mean of the parts weighted by volume: volume 1 at x = 0 and volume 3 at x
    // = 2 put it at x = 1.5.
    float totalVolume = 0.0f;
    Vector3 centroid(0.0f);
    for (const Part& p : parts) {
        totalVolume += p.volume;
        centroid += p.offset * p.volume;
    }
    if (totalVolume > 0.0f) centroid /= totalVolume;

    const Vector3 scale = worldScale(t);
    // A written centre is in the object's unscaled units and gets the scale here. The centroid
    // comes from shapes that have it already.
    r.comFrame = rb.centerOfMassWritten_ ? rb.centerOfMass_ * scale : centroid;
    // Bullet takes a mass of 0 to mean an immovable body, so a dynamic one is kept above it.
    const float mass = std::max(rb.mass, 1e-6f);
    if (rb.inertiaWritten_) {
        r.inertia = rb.inertia_;
    } else if (totalVolume > 0.0f) {
        glm::mat3 sum(0.0f);
        for (const Part& p : parts) {
            // Mass is shared by volume, as if the parts were of one material: a mass of 8 over
            // volumes 1 and 3 gives 2 and 6.
            const float m = mass * p.volume / totalVolume;
            btVector3 li;
            p.shape->calculateLocalInertia(m, li);
            const glm::mat3 rot = glm::mat3_cast(p.rotation);
            sum += rot * glm::mat3(glm::vec3(li.x(), 0, 0), glm::vec3(0, li.y(), 0), glm::vec3(0, 0, li.z())) *
                   glm::transpose(rot);
            // Turns the part's own inertia into body axes, then adds the parallel axis term for
            // its distance from the centre of mass. A part of mass 6 lying 0.5 away along x adds 6
            // * 0.25 = 1.5 about y and about z and nothing about x.
            const Vector3 d = p.offset - r.comFrame;
            sum += m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
        }
        // Bullet takes the inertia as three values along the body's axes, so the diagonal is what
        // is kept.
        r.inertia = Vector3(sum[0][0], sum[1][1], sum[2][2]);
    } else {
        // No shape to go by: a solid ball of 0.5 m radius.
        r.inertia = Vector3(0.1f * mass);
    }

    btCollisionShape* shape = nullptr;
    if (parts.empty()) {
        r.compound.reset();
        // A Bullet body has to have a shape, so one without colliders gets an empty shape that
        // touches nothing but still moves.
        if (!r.empty) r.empty = std::make_unique<btEmptyShape>();
        shape = r.empty.get();
    } else {
        // With more than 8 children the compound keeps a bounding box tree to search them; for
        // fewer a plain loop will do.
        r.compound = std::make_unique<btCompoundShape>(parts.size() > 8);
        for (size_t i = 0; i < parts.size(); ++i) {
            // Bullet puts a body's origin at its centre of mass, so the parts are shifted by it. A
            // child's index here equals its place in r.children, and colliderAt() relies on that
            // to turn a contact or a ray hit back into a collider.
            r.compound->addChildShape(makeTransform(parts[i].offset - r.comFrame, parts[i].rotation), parts[i].shape);
            r.children[i]->childIndex = static_cast<int>(i);
        }
        shape = r.compound.get();
    }

    btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic ? 0.0f : mass, nullptr, shape,
                                                  rb.isKinematic ? btVector3(0, 0, 0) : toBt(r.inertia));
    info.m_startWorldTransform = makeTransform(position + rotation * r.comFrame, rotation);
    // Drag is applied by subStep() itself, so Bullet's own damping stays off; otherwise the body
    // would be slowed twice.
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    if (!r.children.empty()) {
        // A Bullet body has one friction and one bounciness for all its parts. They come from the
        // first child, which is the collider registered earliest.
        info.m_friction = r.children.front()->collider->material.dynamicFriction;
        info.m_restitution = r.children.front()->collider->material.bounciness;
    }
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r);
    measureSweepSphere(r);
    // A new Bullet body: applySettings sets everything.
    r.appliedMass = -1.0f;
    // Set to the opposite of the wanted value, so that applySettings() sees a change and writes
    // it. The mass of -1 above does the same for the mass.
    r.appliedFreeze = !rb.freezeRotation;
    applySettings(r);
    // Comes after applySettings(), which can clear the velocities. A kinematic body gets its
    // velocity from its path in subStep() instead.
    if (!rb.isKinematic) {
        r.body->setLinearVelocity(toBt(velocity));
        r.body->setAngularVelocity(toBt(spin));
    }
    // Recorded as physics' own pose, so the next sync() does not take the object for one a script
    // has moved.
    r.writtenPosition = position;
    r.writtenRotation = rotation;
    if (!r.inWorld) {
        r.previousPosition = r.currentPosition = position;
        r.previousRotation = r.currentRotation = rotation;
    }
    world_->addRigidBody(r.body.get());
    r.inWorld = true;
    applySettings(r); // gravity is reset by addRigidBody
}

// Compares the component's fields with the values last given to Bullet and passes on what differs,
// so scripts can change them at any time. It runs for each body at the start of a step and twice
// in a rebuild.
void PhysicsWorld::applySettings(BodyRecord& r) {
    Rigidbody& rb = *r.rb;
    btRigidBody& b = *r.body;
    const float mass = std::max(rb.mass, 1e-6f);
    // A negative appliedMass marks a body that has had nothing applied yet. Going from mass 2 to 6
    // multiplies an inertia taken from the colliders by 3.
    if (rb.isKinematic != r.appliedKinematic || r.appliedMass < 0.0f || (!rb.isKinematic && mass != r.appliedMass)) {
        int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            b.setMassProps(0.0f, btVector3(0, 0, 0));
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            // A mass change scales an inertia the colliders gave; a written one stays.
            if (!rb.inertiaWritten_ && r.appliedMass > 0.0f && !r.appliedKinematic) r.inertia *= mass / r.appliedMass;
            b.setMassProps(mass, toBt(r.inertia));
        }
        b.setCollisionFlags(flags);
        b.updateInertiaTensor();
        // Bullet picks the broadphase group when a body is added, so a switch needs removing and
        // adding it again. During a rebuild the body is not in the world yet and rebuildBody()
        // adds it later.
        if (r.inWorld && rb.isKinematic != r.appliedKinematic) {
            // Static-or-kinematic bodies sit in a different broadphase group.
            world_->removeRigidBody(&b);
            world_->addRigidBody(&b);
        }
        r.appliedKinematic = rb.isKinematic;
        r.appliedMass = mass;
    }
    // Bullet would put a slow body to sleep and stop moving it, while the forces and wheel
    // impulses here are written straight into its velocity.
    b.setActivationState(DISABLE_DEACTIVATION);
    // Cheap, and Bullet resets it whenever the body re-enters the world.
    b.setGravity(rb.useGravity && !rb.isKinematic ? btVector3(0, -kGravity, 0) : btVector3(0, 0, 0));
    // An angular factor of 0 keeps contacts and impulses from turning the body; the spin it
    // already has is cleared separately.
    if (rb.freezeRotation != r.appliedFreeze) {
        b.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
        if (rb.freezeRotation) b.setAngularVelocity(btVector3(0, 0, 0));
        r.appliedFreeze = rb.freezeRotation;
    }
}

// Builds the joint from the poses of this moment. When a body it needs is missing, the joint is
// left empty and no longer dirty, so it waits until something marks it again, as addBody() does.
void PhysicsWorld::buildJoint(JointRecord& j) {
    dropJoint(j);
    j.dirty = false;
    Joint& c = *j.joint;
    if (!c.gameObject().activeInHierarchy()) return;
    auto* self = c.gameObject().GetComponent<Rigidbody>();
    BodyRecord* a = self ? self->record_ : nullptr;
    if (!a) return; // a joint needs a body on its own object
    // The anchors below are worked out from the Bullet body's pose, so that body has to be up to
    // date.
    if (a->dirty) rebuildBody(*a);
    const Ref<Rigidbody>& connected = c.connectedBody;
    const Vector3 anchor = c.anchor;
    BodyRecord* b = nullptr;
    // A joint whose connected body is gone holds nothing (it does not fall back to the world).
    if (connected.slot() != 0 && !connected.get()) return;
    if (Rigidbody* other = connected.get()) {
        b = other->record_;
        if (!b) return; // the connected body is not simulated (yet)
        if (b->dirty) rebuildBody(*b);
    }
    // Set once both ends are known to be usable. subStep() finds the springs of a body through
    // bodyA, so a joint that was given up does nothing.
    j.bodyA = a;
    j.bodyB = b;

    const Transform& t = c.transform();
    const Vector3 scale = worldScale(t);
    const Vector3 worldAnchor = t.position() + t.rotation() * (anchor * scale);
    // Turns a world pose into the frame of a Bullet body, whose origin is the centre of mass.
    // Without a body the world pose itself is the frame.
    auto frameIn = [&](BodyRecord* r, const Vector3& worldPoint, const Quaternion& worldRot) {
        if (!r) return makeTransform(worldPoint, worldRot);
        const btTransform bodyPose = r->body->getWorldTransform();
        return bodyPose.inverse() * makeTransform(worldPoint, worldRot);
    };

    // A spring is no Bullet constraint. Its two anchors are stored here and applySpringJoint()
    // turns them into impulses in each sub-step.
    if (auto* sj = dynamic_cast<SpringJoint*>(&c)) {
        j.isSpring = true;
        j.springAnchorA = a->body->getWorldTransform().inverse() * toBt(worldAnchor);
        if (b) {
            const Transform& bt = b->rb->transform();
            const Vector3 w = bt.position() + bt.rotation() * (sj->connectedAnchor * worldScale(bt));
            j.springAnchorB = b->body->getWorldTransform().inverse() * toBt(w);
        } else {
            // With no body on the other end, the connected anchor is a point in the world.
            j.springAnchorB = toBt(sj->connectedAnchor);
        }
        return;
    }
    j.isSpring = false;

    if (auto* cj = dynamic_cast<CharacterJoint*>(&c)) {
        // Twist about x of the constraint frame, swing1 about z, swing2 about y (Bullet's frame).
        Vector3 x = glm::length(cj->axis) > 1e-6f ? glm::normalize(cj->axis) : Vector3(1, 0, 0);
        // Removes the part of the swing axis that lies along the twist axis, so the two are at
        // right angles.
        Vector3 z = cj->swingAxis - glm::dot(cj->swingAxis, x) * x;
        // A swing axis that is zero or parallel to the twist axis leaves nothing to use, so some
        // perpendicular is made up. The helper axis is y unless x is close to it: x = (0, 1, 0) is
        // crossed with (1, 0, 0) and gives (0, 0, -1).
        if (glm::length(z) < 1e-6f) z = std::abs(x.y) < 0.9f ? glm::cross(x, Vector3(0, 1, 0)) : glm::cross(x, Vector3(1, 0, 0));
        z = glm::normalize(z);
        const Vector3 y = glm::cross(z, x);
        Quaternion local = glm::quat_cast(glm::mat3(x, y, z));
        // Bullet's twist range is symmetric: centre it on the middle of [low, high].
        const float low = std::min(cj->lowTwistLimit, cj->highTwistLimit);
        const float high = std::max(cj->lowTwistLimit, cj->highTwistLimit);
        // Limits of -20 and 70 degrees give a middle of 25 and a half range of 45. The body's own
        // frame is turned by the 25, and setLimit() below gets the 45. Limits given in the wrong
        // order are swapped first.
        const float mid = glm::radians(0.5f * (low + high));
        const Quaternion worldFrameA = t.rotation() * local * glm::angleAxis(mid, Vector3(1, 0, 0));
        const Quaternion worldFrameB = t.rotation() * local;
        const btTransform fa = frameIn(a, worldAnchor, worldFrameA);
        const btTransform fb = frameIn(b, worldAnchor, worldFrameB);
        std::unique_ptr<btConeTwistConstraint> cone;
        if (b) cone = std::make_unique<btConeTwistConstraint>(*b->body, *a->body, fb, fa);
        else cone = std::make_unique<btConeTwistConstraint>(*a->body, fa);
        cone->setLimit(glm::radians(std::max(cj->swing1Limit, 0.0f)), glm::radians(std::max(cj->swing2Limit, 0.0f)),
                       glm::radians(0.5f * (high - low)));
        j.constraint = std::move(cone);
    } else if (auto* hj = dynamic_cast<HingeJoint*>(&c)) {
        const Vector3 axisWorld = t.rotation() * (glm::length(hj->axis) > 1e-6f ? glm::normalize(hj->axis) : Vector3(1, 0, 0));
        const btTransform pa = a->body->getWorldTransform().inverse();
        const btVector3 pivotA = pa * toBt(worldAnchor);
        // The axis is a direction, so it is turned by the body's rotation but not moved by its
        // position.
        const btVector3 axisA = pa.getBasis() * toBt(axisWorld);
        std::unique_ptr<btHingeConstraint> hinge;
        if (b) {
            const btTransform pb = b->body->getWorldTransform().inverse();
            // Both bodies get the same world anchor and axis, each in its own frame, so the hinge
            // starts out satisfied and does not jerk them together.
            hinge = std::make_unique<btHingeConstraint>(*a->body, *b->body, pivotA, pb * toBt(worldAnchor), axisA,
                                                        pb.getBasis() * toBt(axisWorld));
        } else {
            hinge = std::make_unique<btHingeConstraint>(*a->body, pivotA, axisA);
        }
        if (hj->useLimits) hinge->setLimit(glm::radians(hj->minLimit), glm::radians(hj->maxLimit));
        j.constraint = std::move(hinge);
    }
    // The second argument turns off collisions between the two joined bodies, which usually
    // overlap at the joint.
    if (j.constraint) world_->addConstraint(j.constraint.get(), true);
}

// Can be called on a joint that has nothing built. The dirty flag stays as it is, so a caller that
// wants the joint back has to set it.
void PhysicsWorld::dropJoint(JointRecord& j) {
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = nullptr;
    j.isSpring = false;
}

// The flag keeps a collider from being queued again while it waits; placeCollider() clears it.
void PhysicsWorld::markDirty(ColliderRecord& c) {
    if (!c.dirty) {
        c.dirty = true;
        pending_.push_back(&c);
    }
    structureDirty_ = true;
}

// Turns the marked changes into Bullet objects. sync() calls it at the start of a step and
// raycast() before a ray, so a change made between steps is already seen by the next ray.
void PhysicsWorld::resolve() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    if (!pending_.empty()) {
        // Sorting by id makes the result independent of the order in which things were marked, and
        // puts duplicates side by side for the unique below.
        std::sort(pending_.begin(), pending_.end(),
                  [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
        pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
        for (ColliderRecord* c : pending_) placeCollider(*c);
        pending_.clear();
        // The per-step lists, in registration order.
        fixed_.clear();
        riders_.clear();
        for (auto& [id, c] : colliders_) {
            // Wheels and parts of a body are in neither list, because they are reached through
            // their body.
            if (c->role == ColliderRole::Static || (c->role == ColliderRole::Trigger && !c->body)) fixed_.push_back(c.get());
            else if (c->role == ColliderRole::Trigger) riders_.push_back(c.get());
        }
    }
    for (auto& [id, b] : bodies_) {
        // The second test catches a body that has been registered but never built.
        if (b->dirty || !b->body) rebuildBody(*b);
    }
    for (auto& [id, j] : joints_) {
        if (j->dirty) buildJoint(*j);
    }
}

// Brings Bullet in line with the scene before the sub-steps. resolve() comes first, so the loops
// below find finished bodies and objects.
void PhysicsWorld::sync() {
    resolve();
    for (auto& [id, b] : bodies_) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        applySettings(r);
        const Transform& t = r.rb->transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        // An exact comparison works because endStep() and teleport() store the pose that physics
        // itself set. Any other value comes from outside.
        if (p != r.writtenPosition || q != r.writtenRotation) {
            // A script moved the object: the body goes with it. Its wheels start over too: the
            // suspension rate and the standstill hold point belong to the old place.
            teleport(r, p, q);
            // Both ends of the blend are set to the new place, so interpolation does not draw the
            // object sliding across the jump.
            r.previousPosition = r.currentPosition = p;
            r.previousRotation = r.currentRotation = q;
            for (ColliderRecord* w : r.wheels) {
                auto* wheel = static_cast<WheelCollider*>(w->collider);
                wheel->grounded_ = false;
                wheel->anchored_ = false;
                wheel->standstillSeconds_ = 0.0f;
            }
        }
    }
    for (ColliderRecord* c : fixed_) {
        const Transform& t = c->collider->transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (p == c->lastPosition && q == c->lastRotation) continue;
        c->lastPosition = p;
        c->lastRotation = q;
        // These objects sleep, so Bullet would not notice the move; the pose and the bounding box
        // are both updated by hand.
        c->object->setWorldTransform(makeTransform(p + q * c->shapeOffset, q));
        world_->updateSingleAabb(c->object.get());
    }
}

// ---- rigid body services ----

Vector3 PhysicsWorld::objectPosition(const BodyRecord& r) const {
    // Bullet's origin is the centre of mass, so it is taken off again to get the object's
    // position: an origin at height 1 with the centre at 0.4 and no rotation gives 0.6.
    const btTransform& x = r.body->getWorldTransform();
    return fromBt(x.getOrigin()) - fromBt(x.getRotation()) * r.comFrame;
}

Quaternion PhysicsWorld::objectRotation(const BodyRecord& r) const {
    return glm::normalize(fromBt(r.body->getWorldTransform().getRotation()));
}

// Sets the pose at once and leaves the velocities as they are. The pose is stored as written by
// physics, so sync() does not see it as a script's move.
void PhysicsWorld::teleport(BodyRecord& r, const Vector3& position, const Quaternion& rotation) {
    if (!r.body) return;
    const Quaternion q = glm::normalize(rotation);
    r.body->setWorldTransform(makeTransform(position + q * r.comFrame, q));
    // Bullet keeps a second pose for interpolation. Left at the old place, it would make the jump
    // look like motion.
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    r.body->updateInertiaTensor();
    r.writtenPosition = position;
    r.writtenRotation = rotation;
    if (r.inWorld) world_->updateSingleAabb(r.body.get());
}

void PhysicsWorld::setCenterOfMass(BodyRecord& r, const Vector3& local) {
    if (!r.body || r.dirty) return; // picked up when the body is built
    const Vector3 scale = worldScale(r.rb->transform());
    const Vector3 newCom = local * scale;
    const Vector3 oldCom = r.comFrame;
    if (newCom == oldCom) return;
    const Vector3 position = objectPosition(r);
    const Quaternion rotation = objectRotation(r);
    if (r.compound) {
        // Moves the parts the opposite way, so they stay where they are in the world while the
        // origin shifts. The compound's bounding box is worked out once, with the last child.
        for (int i = 0; i < r.compound->getNumChildShapes(); ++i) {
            btTransform child = r.compound->getChildTransform(i);
            child.setOrigin(child.getOrigin() + toBt(oldCom - newCom));
            r.compound->updateChildTransform(i, child, i + 1 == r.compound->getNumChildShapes());
        }
    }
    // The same motion, described about the new centre.
    const btVector3 w = r.body->getAngularVelocity();
    const btVector3 shift = toBt(rotation * (newCom - oldCom));
    // A spinning body moves differently at different points, so the velocity is restated for the
    // new centre. With a spin of 2 about y and a shift of 1 along x, the linear velocity gains (0,
    // 0, -2).
    r.body->setLinearVelocity(r.body->getLinearVelocity() + w.cross(shift));
    r.comFrame = newCom;
    r.body->setWorldTransform(makeTransform(position + rotation * newCom, rotation));
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    if (r.inWorld) world_->updateSingleAabb(r.body.get());
}

// For a kinematic body the value is just kept; applySettings() hands it to Bullet when the body
// becomes dynamic.
void PhysicsWorld::setInertia(BodyRecord& r, const Vector3& inertia) {
    r.inertia = inertia;
    if (!r.body || r.rb->isKinematic) return;
    r.body->setMassProps(std::max(r.rb->mass, 1e-6f), toBt(inertia));
    r.body->updateInertiaTensor();
}

// ---- stepping ----

void PhysicsWorld::showInterpolatedPoses(float fraction) {
    // 0 shows the pose before the last step and 1 the one after it, so what is drawn trails the
    // simulation by up to one step.
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    for (auto& [id, b] : bodies_) {
        BodyRecord& r = *b;
        if (!r.body || r.rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform& t = r.rb->transform();
        // A script's move since the last step shows as it is.
        if (t.position() != r.writtenPosition || t.rotation() != r.writtenRotation) continue;
        t.setPositionAndRotation(glm::mix(r.previousPosition, r.currentPosition, f),
                                 glm::slerp(r.previousRotation, r.currentRotation, f));
        r.showingBlend = true;
        // Read back after writing, as a transform under a parent may return slightly different
        // numbers. restorePhysicsPoses() needs the exact ones.
        r.shownPosition = t.position();
        r.shownRotation = t.rotation();
    }
}

// Has to run before the next step when blended poses are on show. Otherwise sync() would take a
// blended pose for a script's move and teleport the body to it.
void PhysicsWorld::restorePhysicsPoses() {
    for (auto& [id, b] : bodies_) {
        BodyRecord& r = *b;
        if (!r.showingBlend) continue;
        r.showingBlend = false;
        Transform& t = r.rb->transform();
        if (t.position() != r.shownPosition || t.rotation() != r.shownRotation) continue; // a script moved it
        t.setPositionAndRotation(r.writtenPosition, r.writtenRotation);
        r.writtenPosition = t.position();
        r.writtenRotation = t.rotation();
    }
}

void PhysicsWorld::beginStep(float) {
    sync();
    for (auto& [id, b] : bodies_) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        // A kinematic body's path is laid from here to its target, and the pose also stands in for
        // whichever target is missing.
        r.stepStartPosition = objectPosition(r);
        r.stepStartRotation = objectRotation(r);
        if (!r.rb->isKinematic) {
            // A dynamic body jumps to its target before the sub-steps, whereas a kinematic one
            // keeps the target and travels to it in subStep().
            if (r.hasMoveTarget || r.hasRotateTarget) {
                teleport(r, r.hasMoveTarget ? r.moveTarget : r.stepStartPosition,
                         r.hasRotateTarget ? r.rotateTarget : r.stepStartRotation);
                r.hasMoveTarget = r.hasRotateTarget = false;
            }
        }
        // Where each wheel and trigger riding the body sits in the body frame.
        const Transform& bt = r.rb->transform();
        // Read from the transforms, which do not show a jump made just above. Body and wheel are
        // both still at the old pose, so the pose of one relative to the other is right all the
        // same.
        const Vector3 bp = bt.position();
        const Quaternion inv = glm::inverse(bt.rotation());
        for (ColliderRecord* w : r.wheels) {
            const Transform& wt = w->collider->transform();
            const auto* wheel = static_cast<const WheelCollider*>(w->collider);
            // The centre of mass is taken off because the result is used with Bullet's body pose.
            // TransformPoint() brings in the wheel's scale.
            w->relPosition = inv * (wt.TransformPoint(wheel->center) - bp) - r.comFrame;
            w->relRotation = glm::normalize(inv * wt.rotation());
        }
        updateSprungMasses(r);
    }
    for (ColliderRecord* c : riders_) {
        const Transform& bt = c->body->rb->transform();
        const Transform& t = c->collider->transform();
        const Quaternion inv = glm::inverse(bt.rotation());
        const Quaternion q = t.rotation();
        // The same reckoning as for the wheels, with the trigger's shape centre in place of the
        // wheel's.
        c->relPosition = inv * (t.position() + q * c->shapeOffset - bt.position()) - c->body->comFrame;
        c->relRotation = glm::normalize(inv * q);
    }
}

// Transforms are not written until endStep(), so within a step the trigger's pose is worked out
// from the body's Bullet pose.
void PhysicsWorld::followRider(ColliderRecord& c) {
    // Its own body is never a pair worth testing.
    if (c.object->checkCollideWith(c.body->body.get())) c.object->setIgnoreCollisionCheck(c.body->body.get(), true);
    const btTransform& bodyPose = c.body->body->getWorldTransform();
    c.object->setWorldTransform(bodyPose * makeTransform(c.relPosition, c.relRotation));
    world_->updateSingleAabb(c.object.get());
}

// Moves the simulation on by h. Forces, wheels, springs and damping change the velocities first,
// then Bullet solves contacts and moves the bodies, and the overlaps are read last, from the
// contacts Bullet has just found.
void PhysicsWorld::subStep(float h, int index, int count) {
    // Drawn in the last sub-step alone, so the lines do not pile up once per sub-step.
    const bool drawing = Physics::debugDraw() && index == count - 1;
    for (auto& [id, b] : bodies_) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        btRigidBody& body = *r.body;
        Rigidbody& rb = *r.rb;
        if (rb.isKinematic) {
            // Travel a share of the way to the target each sub-step, with the matching velocity.
            const float t1 = float(index + 1) / float(count);
            // Without a target the start pose is the target, which holds a kinematic body still.
            const Vector3 target = r.hasMoveTarget ? r.moveTarget : r.stepStartPosition;
            const Quaternion targetRot = r.hasRotateTarget ? r.rotateTarget : r.stepStartRotation;
            const Vector3 from = objectPosition(r);
            const Quaternion fromRot = objectRotation(r);
            // Blends from the start of the step and not from the last sub-step, so rounding does
            // not add up and the last one, with t1 = 1, arrives at the target. The second of four
            // sub-steps goes to the halfway point.
            const Vector3 to = glm::mix(r.stepStartPosition, target, t1);
            const Quaternion toRot = glm::slerp(r.stepStartRotation, targetRot, t1);
            // Bullet works the velocity out from these two poses (what contacts push with).
            body.setInterpolationWorldTransform(makeTransform(from + fromRot * r.comFrame, fromRot));
            body.setWorldTransform(makeTransform(to + toRot * r.comFrame, toRot));
            btVector3 linear, angular;
            btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(), body.getWorldTransform(), h,
                                               linear, angular);
            body.setLinearVelocity(linear);
            body.setAngularVelocity(angular);
            world_->updateSingleAabb(&body);
            continue;
        }
        // The world inertia depends on the current rotation, and the torque below is divided by
        // it.
        body.updateInertiaTensor();
        // This step's forces, spread over its sub-steps.
        btVector3 dv = toBt(r.force * body.getInvMass() + r.acceleration) * h;
        // Torque goes through the inertia, while an angular acceleration is added as it is. The
        // angular factor then removes it for a body with frozen rotation.
        btVector3 dw = (body.getInvInertiaTensorWorld() * toBt(r.torque) + toBt(r.angularAcceleration)) * h;
        body.setLinearVelocity(body.getLinearVelocity() + dv);
        body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
        simulateWheels(r, h, drawing);
        for (auto& [jid, j] : joints_) {
            // A spring is handled with its own body, bodyA, so it acts once per sub-step even
            // though it joins two.
            if (j->isSpring && j->bodyA == &r) applySpringJoint(*j, h);
        }
        // Damping per second, then the spin limit.
        const float linear = std::max(0.0f, 1.0f - rb.drag * h);
        // With drag 0.5 and h = 0.02 the factor is 0.99. The floor of 0 makes a very large drag
        // stop the body, not reverse it.
        const float angular = std::max(0.0f, 1.0f - rb.angularDrag * h);
        body.setLinearVelocity(body.getLinearVelocity() * linear);
        btVector3 spin = body.getAngularVelocity() * angular;
        const float limit = std::max(rb.maxAngularVelocity, 0.0f);
        // Comparing squares avoids a root, and a spin that passes the test is longer than 0, so
        // the division is sound even with a limit of 0.
        if (spin.length2() > limit * limit) spin *= limit / spin.length();
        body.setAngularVelocity(spin);
    }
    for (ColliderRecord* c : riders_) {
        if (c->body && c->body->body) followRider(*c);
    }
    // Has to come straight before Bullet's step, with sweepFastBodies() straight after it, as the
    // pair works on the motion in between.
    rememberSweepStarts();
    // With 0 as the maximum number of sub-steps, Bullet takes one step of exactly h and keeps no
    // time back. The splitting is done by step().
    world_->stepSimulation(h, 0, h);
    sweepFastBodies();
    // Bullet's own integration (gyroscopic terms, contacts) may add spin: the limit holds after it too.
    for (auto& [id, b] : bodies_) {
        if (!b->body || b->rb->isKinematic) continue;
        const btVector3 spin = b->body->getAngularVelocity();
        const float limit = std::max(b->rb->maxAngularVelocity, 0.0f);
        if (spin.length2() > limit * limit) b->body->setAngularVelocity(spin * (limit / spin.length()));
    }
    // Gathered after each sub-step, so a body that passes through a trigger within a step can
    // still be noticed.
    collectTriggerOverlaps();
    if (drawing) {
        for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                // Bullet also keeps points that are close but not yet touching; a distance above 0
                // marks those.
                if (p.getDistance() > 0.0f) continue;
                const Vector3 at = fromBt(p.getPositionWorldOnB());
                debugLines_.push_back({at, at + fromBt(p.m_normalWorldOnB) * 0.2f, Vector3(1, 0, 0)});
            }
        }
    }
}

// Pulls the anchors together beyond maxDistance, pushes them apart below minDistance and does
// nothing in between. The force becomes an impulse over h, applied at the anchors, so it can also
// turn the bodies.
void PhysicsWorld::applySpringJoint(JointRecord& j, float h) {
    auto* sj = static_cast<SpringJoint*>(j.joint);
    btRigidBody& a = *j.bodyA->body;
    const btVector3 pa = a.getWorldTransform() * j.springAnchorA;
    btVector3 pb = j.springAnchorB, vb(0, 0, 0);
    if (j.bodyB) {
        const btRigidBody& b = *j.bodyB->body;
        pb = b.getWorldTransform() * j.springAnchorB;
        vb = b.getVelocityInLocalPoint(pb - b.getCenterOfMassPosition());
    }
    btVector3 d = pb - pa;
    const float length = d.length();
    // Anchors at the same point give no direction to push in.
    if (length < 1e-6f) return;
    d /= length;
    float stretch = 0.0f;
    // With a maximum of 2, a length of 2.5 and a spring of 100, the stretch is 0.5 and the pull
    // 50. With a minimum of 1, a length of 0.8 gives -0.2, and the negative force pushes.
    if (length > sj->maxDistance) stretch = length - sj->maxDistance;
    else if (length < sj->minDistance) stretch = length - sj->minDistance;
    const btVector3 relA = pa - a.getCenterOfMassPosition();
    // The relative speed along the line from A to B, positive while the anchors move apart. The
    // damper then adds to the pull and works against the motion.
    const float closing = (vb - a.getVelocityInLocalPoint(relA)).dot(d);
    const float f = sj->spring * stretch + (stretch != 0.0f ? sj->damper * closing : 0.0f);
    const btVector3 impulse = d * (f * h);
    a.applyImpulse(impulse, relA);
    // The other body gets the equal and opposite impulse. A kinematic one follows its path and is
    // left out.
    if (j.bodyB && !j.bodyB->rb->isKinematic) {
        btRigidBody& b = *j.bodyB->body;
        b.applyImpulse(-impulse, pb - b.getCenterOfMassPosition());
    }
}

// Hands the result of the sub-steps to the scene and resets what was meant for this one step.
void PhysicsWorld::endStep() {
    for (auto& [id, b] : bodies_) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        Transform& t = r.rb->transform();
        const Vector3 p = objectPosition(r);
        const Quaternion q = objectRotation(r);
        t.setPositionAndRotation(p, q);
        // Keep what the transform reads back, so only a script's write differs from it.
        r.writtenPosition = t.position();
        r.writtenRotation = t.rotation();
        // The old current pose has to move to previous before it is overwritten below.
        // showInterpolatedPoses() blends between the two.
        r.previousPosition = r.currentPosition;
        r.previousRotation = r.currentRotation;
        r.currentPosition = r.writtenPosition;
        r.currentRotation = r.writtenRotation;
        // Forces and targets last for one step; a script that wants a lasting push has to add it
        // again.
        r.force = r.acceleration = r.torque = r.angularAcceleration = Vector3(0.0f);
        r.hasMoveTarget = r.hasRotateTarget = false;
        // Wheels are drawn where the body ended up, with the suspension where the ground is now
        // (the last sub-step's compression is one Bullet step old).
        for (ColliderRecord* w : r.wheels) {
            auto* wheel = static_cast<WheelCollider*>(w->collider);
            wheel->worldCenter_ = fromBt(r.body->getWorldTransform() * toBt(w->relPosition));
            wheel->worldRotation_ = glm::normalize(q * w->relRotation);
            wheel->posed_ = true;
            const float travel = std::max(wheel->suspensionDistance, 0.0f);
            const float reach = travel + std::max(wheel->radius, 1e-3f);
            RaycastHit ground;
            const Vector3 up = wheel->worldRotation_ * kUp;
            // The ray starts at the wheel's centre and leaves out the car's own body and triggers.
            // With a travel of 0.5 and a radius of 0.3 it reaches 0.8 down, so ground at 0.6 means
            // a compression of 0.2. No hit means the wheel hangs free.
            wheel->compression_ = raycast(wheel->worldCenter_, -up, reach, ground, DefaultRaycastLayers, r.body.get(), false)
                                      ? std::clamp(reach - ground.distance, 0.0f, travel)
                                      : 0.0f;
        }
    }
}

// Clears the overlaps once here and not in each sub-step, so they add up over the step. Trigger
// events go out last, when the transforms are final and callbacks can change the scene without
// upsetting a sub-step.
void PhysicsWorld::step(float seconds, int subSteps) {
    subSteps = std::max(subSteps, 1);
    debugLines_.clear();
    overlapsNow_.clear();
    beginStep(seconds);
    const float h = seconds / float(subSteps);
    for (int i = 0; i < subSteps; ++i) subStep(h, i, subSteps);
    endStep();
    steps_ += 1;
    deliverTriggerEvents();
}

// ---- ray casts ----

ColliderRecord* PhysicsWorld::colliderAt(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (const auto* rigid = btRigidBody::upcast(object)) {
        // Bodies carry their BodyRecord; static objects and triggers their ColliderRecord.
        const auto* b = static_cast<const BodyRecord*>(rigid->getUserPointer());
        if (!b || b->children.empty()) return nullptr;
        // An index that names no child falls back to the first one, so a contact or hit without a
        // child index still leads to a collider of the body.
        if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) return b->children.front();
        return b->children[static_cast<size_t>(childIndex)];
    }
    return static_cast<ColliderRecord*>(object->getUserPointer());
}

namespace {
// Closest accepted hit along the ray. Boxes that are objects of their own (static ground
// pieces, triggers) are tested exactly here: Bullet's general convex ray test loses
// precision on large boxes, which would throw a wheel off a long straight.
struct LayerRayCallback : btCollisionWorld::RayResultCallback {
    // Leads from a Bullet object and child index to the collider record; raycast() plugs in
    // colliderAt().
    std::function<ColliderRecord*(const btCollisionObject*, int)> lookup;
    int mask = ~0;
    const btCollisionObject* ignore = nullptr;
    bool hitTriggers = true;
    // The ends of the ray, the same as those given to rayTest(). exactBox() needs them, as Bullet
    // does not pass them to needsCollision().
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    ColliderRecord* collider = nullptr;
    btVector3 normal{0, 1, 0};

    // Bullet asks this for each object whose bounding box the ray may cross. A box object is
    // tested on the spot and then refused, so that Bullet does not test it a second time.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore) return false;
        if (!hitTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        if (object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const_cast<LayerRayCallback*>(this)->exactBox(*object);
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet puts the child's index in m_triangleIndex. For a static mesh
        // it is a triangle, which colliderAt() ignores, as such an object has a single record.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        consider(result.m_collisionObject, child, result.m_hitFraction,
                 normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal);
        // Returning the closest fraction so far lets Bullet skip whatever lies beyond it.
        return m_closestHitFraction;
    }
    // Both kinds of test end here. A hit on a layer outside the mask leaves the closest fraction
    // alone, so the ray goes on to what is behind it.
    void consider(const btCollisionObject* object, int child, btScalar fraction, const btVector3& n) {
        ColliderRecord* c = lookup(object, child);
        if (!c) return;
        // The bit for layer 3 is 8; the 31 keeps the shift within an int.
        if (!(mask & (1 << (c->collider->gameObject().layer() & 31)))) return;
        if (fraction >= m_closestHitFraction) return;
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        collider = c;
        normal = n;
    }
    // Slab test in the box's own frame, in double precision. A ray starting inside misses,
    // as with Bullet's own test.
    void exactBox(const btCollisionObject& object) {
        const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
        const btTransform inv = object.getWorldTransform().inverse();
        const btVector3 o = inv * from, e = inv * to;
        const btVector3 half = box.getHalfExtentsWithMargin();
        // Tracks the latest entry into and the earliest exit from the three slabs. The ray is
        // inside the box where it is inside all three at once.
        double enter = -1e300, exit = 1e300;
        int enterAxis = -1;
        double enterSign = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double start = o[axis], delta = double(e[axis]) - double(o[axis]), h = half[axis];
            // A ray that runs parallel to a slab never crosses its planes: it misses if it starts
            // outside and sets no bound if it starts inside.
            if (std::abs(delta) < 1e-12) {
                if (start < -h || start > h) return;
                continue;
            }
            // Fractions of the ray at the two planes. With half size 1, a start at 3 and a delta
            // of -4 they are 1 and 0.5; swapped, the entry is 0.5 on the positive side, and the
            // normal faces the ray.
            double t0 = (-h - start) / delta, t1 = (h - start) / delta;
            double sign = -1.0;
            if (t0 > t1) std::swap(t0, t1), sign = 1.0;
            if (t0 > enter) enter = t0, enterAxis = axis, enterSign = sign;
            exit = std::min(exit, t1);
        }
        // A negative entry means the ray starts inside or past the box, and one above 1 lies
        // beyond its end. No axis is set when the ray has no length.
        if (enterAxis < 0 || enter > exit || enter < 0.0 || enter > 1.0) return;
        btVector3 local(0, 0, 0);
        local[enterAxis] = btScalar(enterSign);
        consider(&object, -1, btScalar(enter), object.getWorldTransform().getBasis() * local);
    }
};
} // namespace

// The direction may have any length but zero, and maxDistance is in world units whatever that
// length is. The hit is filled in only when the result is true.
bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           int layerMask, const btCollisionObject* ignore, bool hitTriggers) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away as well.
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    resolve();
    const Vector3 dir = direction / length;
    // An unlimited ray goes as far as the world reaches, plus a margin.
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        btVector3 lo, hi;
        broadphase_->getBroadphaseAabb(lo, hi);
        const float span = (fromBt(hi) - fromBt(lo)).length();
        // The distance to the middle of the world's bounds plus their whole diagonal goes past the
        // far side from any starting point.
        reach = glm::length(origin - fromBt((lo + hi) * 0.5f)) + span + 1.0f;
        if (!std::isfinite(reach)) reach = 1e6f;
    }
    LayerRayCallback cb;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.lookup = [this](const btCollisionObject* o, int child) { return colliderAt(o, child); };
    cb.mask = layerMask;
    cb.ignore = ignore;
    cb.hitTriggers = hitTriggers;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    cb.from = from;
    cb.to = to;
    world_->rayTest(from, to, cb);
    // A collider is recorded only for a hit that passed the layer test, so this also covers rays
    // that met nothing but masked objects.
    if (!cb.collider) return false;
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(fromBt(cb.normal));
    hit.collider = cb.collider->collider;
    // A static collider reports no body. Parts of a body and triggers riding one report the body
    // they belong to.
    hit.rigidbody = cb.collider->role == ColliderRole::CompoundChild && cb.collider->body ? cb.collider->body->rb : nullptr;
    if (cb.collider->role == ColliderRole::Trigger && cb.collider->body) hit.rigidbody = cb.collider->body->rb;
    return true;
}

// ---- triggers ----

void PhysicsWorld::collectTriggerOverlaps() {
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const bool trigger0 = m->getBody0()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        const bool trigger1 = m->getBody1()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Goes on only when exactly one side is a trigger; two solid objects are an ordinary
        // contact.
        if (trigger0 == trigger1) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0.0f) continue;
            ColliderRecord* t = colliderAt(trigger0 ? m->getBody0() : m->getBody1(), -1);
            // For a compound body the contact carries the index of the child it touched, so the
            // event names that collider and not just the body. Several contacts of one pair share
            // a key and count once.
            ColliderRecord* o = trigger0 ? colliderAt(m->getBody1(), p.m_index1) : colliderAt(m->getBody0(), p.m_index0);
            // A trigger riding a body does not report that body's own colliders.
            if (t && o && !(t->body && o->body == t->body)) overlapsNow_[{t->id, o->id}] = {t, o};
        }
    }
}

namespace {
// Sends one trigger event to every enabled component of an active object.
template <typename F> void sendToObject(GameObject& object, const char* hook, F&& call) {
    if (!object.activeInHierarchy() || object.isDestroyPending()) return;
    // Weak references to a copy of the list, because a hook may add, remove or destroy components
    // while the loop runs.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.get();
        // Tested just before each call, so a component that an earlier hook disabled or destroyed
        // is passed over.
        if (!c || !c->enabled()) continue;
        callHook(*c, hook, [&] { call(*c); });
    }
}

enum class TriggerEvent { Enter, Stay, Exit };

void sendPair(Collider& trigger, Collider& other, TriggerEvent e) {
    const char* hook = e == TriggerEvent::Enter ? "OnTriggerEnter" : e == TriggerEvent::Stay ? "OnTriggerStay" : "OnTriggerExit";
    auto call = [e](Collider& argument) {
        return [e, &argument](Component& c) {
            if (e == TriggerEvent::Enter) c.OnTriggerEnter(argument);
            else if (e == TriggerEvent::Stay) c.OnTriggerStay(argument);
            else c.OnTriggerExit(argument);
        };
    };
    // An earlier hook may destroy either collider, so both are held by reference and looked up
    // again before each later send.
    Ref<Collider> otherRef(&other), triggerRef(&trigger);
    GameObject* otherBodyObject = nullptr;
    // The body's object is told separately only when the collider sits on another object;
    // otherwise it would hear of the same event twice.
    if (Rigidbody* rb = other.attachedRigidbody(); rb && &rb->gameObject() != &other.gameObject()) {
        otherBodyObject = &rb->gameObject();
    }
    Ref<GameObject> bodyRef(otherBodyObject);
    // The trigger's own object hears about the collider; the other side hears about the trigger.
    sendToObject(trigger.gameObject(), hook, call(other));
    if (Collider* o = otherRef.get(); o && triggerRef) sendToObject(o->gameObject(), hook, call(*triggerRef.get()));
    if (GameObject* bo = bodyRef.get(); bo && triggerRef) sendToObject(*bo, hook, call(*triggerRef.get()));
}
} // namespace

void PhysicsWorld::deliverTriggerEvents() {
    // overlaps_ holds the pairs whose Enter has been sent; a collider leaving in the middle
    // of the delivery gets exits for exactly those.
    auto previous = std::move(overlaps_);
    overlaps_.clear();
    // Starts with the pairs that overlapped before and still do. New pairs join below, just before
    // their Enter is sent.
    for (const auto& kv : overlapsNow_) {
        if (previous.count(kv.first)) overlaps_.insert(kv);
    }
    // Exits first, then enters and stays, each in a repeatable order.
    for (auto& [key, pair] : previous) {
        if (overlapsNow_.count(key)) continue;
        // A callback may have removed either side (its exits were sent then).
        if (!colliders_.count(key.first) || !colliders_.count(key.second)) continue;
        sendPair(*pair.first->collider, *pair.second->collider, TriggerEvent::Exit);
    }
    // Callbacks may disable or destroy colliders, which edits the overlap maps: go over a copy.
    const std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::pair<ColliderRecord*, ColliderRecord*>>>
        current(overlapsNow_.begin(), overlapsNow_.end());
    for (auto& [key, pair] : current) {
        // An earlier callback may have removed a collider, which takes its pairs out of
        // overlapsNow_ and its record out of colliders_. Checking both keeps the copied pointers
        // from being used after that.
        if (!overlapsNow_.count(key) || !colliders_.count(key.first) || !colliders_.count(key.second)) continue;
        // A pair in both sets gets Stay, one found only now gets Enter, and one found only before
        // got its Exit above.
        const bool stay = previous.count(key) > 0;
        // Stored before the callback runs, so a collider removed during its own Enter still gets
        // the matching Exit.
        if (!stay) overlaps_[key] = pair;
        sendPair(*pair.first->collider, *pair.second->collider, stay ? TriggerEvent::Stay : TriggerEvent::Enter);
    }
}

void PhysicsWorld::exitPairsOf(ColliderRecord& c, bool notify) {
    // A collider leaving (disabled or destroyed) leaves every trigger it was in, now, while
    // both sides still exist.
    std::vector<std::pair<ColliderRecord*, ColliderRecord*>> leaving;
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        if (it->first.first == c.id || it->first.second == c.id) {
            leaving.push_back(it->second);
            // Taken out before the callbacks are sent, so a callback that comes back here for the
            // same collider finds no pair to report twice.
            it = overlaps_.erase(it);
        } else {
            ++it;
        }
    }
    // Cleared here as well, so a delivery in progress does not go on to send Enter or Stay for the
    // collider that left.
    std::erase_if(overlapsNow_, [&](const auto& kv) { return kv.first.first == c.id || kv.first.second == c.id; });
    if (!notify) return;
    for (auto& [t, o] : leaving) sendPair(*t->collider, *o->collider, TriggerEvent::Exit);
}

} // namespace platform::detail
