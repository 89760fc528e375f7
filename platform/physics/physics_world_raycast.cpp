// PhysicsWorld, ray casts: the closest collider along a ray within a layer mask, with
// exact box tests, and the collider a Bullet object (or compound child) stands for.
#include "platform/physics/physics_world.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace platform::detail {

// Turns a Bullet object and child number into our collider record. Bodies, static groups and lone
// objects keep different types behind the same user pointer, so the kind must be settled before
// each cast. The result is null for no object, for a body without children and for a group child
// out of range.
ColliderRecord* PhysicsWorld::colliderAt(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (const auto* rigid = btRigidBody::upcast(object)) {
        // Bodies carry their BodyRecord; static objects and triggers their ColliderRecord.
        const auto* b = static_cast<const BodyRecord*>(rigid->getUserPointer());
        if (!b || b->children.empty()) return nullptr;
        // A body falls back to its first child because some hits carry no child number: exactBox()
        // passes -1 for a body whose shape is a plain box. A group has no such default, as its
        // members are unrelated colliders.
        if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) return b->children.front();
        return b->children[static_cast<size_t>(childIndex)];
    }
    if (object->getUserIndex() == StaticGroup::kTag) {
        const auto* g = static_cast<const StaticGroup*>(object->getUserPointer());
        if (childIndex < 0 || childIndex >= static_cast<int>(g->members.size())) return nullptr;
        return g->members[static_cast<size_t>(childIndex)];
    }
    return static_cast<ColliderRecord*>(object->getUserPointer());
}

namespace {
// Closest accepted hit along the ray. Boxes that are objects of their own (static ground
// pieces, triggers) are tested exactly here: Bullet's general convex ray test loses
// precision on large boxes, which would throw a wheel off a long straight.
struct LayerRayCallback : btCollisionWorld::RayResultCallback {
    std::function<ColliderRecord*(const btCollisionObject*, int)> lookup;
    int mask = ~0;
    const btCollisionObject* ignore = nullptr;
    bool hitTriggers = true;
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    ColliderRecord* collider = nullptr;
    btVector3 normal{0, 1, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore) return false;
        if (!hitTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        if (object->getUserIndex() == StaticGroup::kTag) {
            const_cast<LayerRayCallback*>(this)->group(*object);
            return false;
        }
        if (object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const_cast<LayerRayCallback*>(this)->exactBox(*object, -1, object->getWorldTransform(),
                                                          static_cast<const btBoxShape&>(*object->getCollisionShape()));
            return false;
        }
        return true;
    }
    // The merged static primitives: only the children whose bounds the ray crosses, boxes
    // exactly, the others by Bullet's test for their shape.
    void group(const btCollisionObject& object) {
        const auto& compound = static_cast<const btCompoundShape&>(*object.getCollisionShape());
        const btDbvt* tree = compound.getDynamicAabbTree();
        if (!tree || !tree->m_root) return;
        GroupChild leaves{this, &object, &compound};
        // The tree is in the merged object's frame, which is the world's.
        const btTransform inv = object.getWorldTransform().inverse();
        btDbvt::rayTest(tree->m_root, inv * from, inv * to, leaves);
    }
    // The same for a list of the group's leaves, in the order the tree walk meets them,
    // that holds every leaf the ray can cross: each is tested as btDbvt::rayTest tests it,
    // with the ray's direction terms worked out by the caller (the group sits at the world's
    // origin, so they are the world ray's).
    void groupLeaves(const btCollisionObject& object, const btDbvtNode* const* first, const btDbvtNode* const* last,
                     const btVector3& inverse, const unsigned int signs[3], btScalar lambdaMax) {
        const auto& compound = static_cast<const btCompoundShape&>(*object.getCollisionShape());
        GroupChild leaves{this, &object, &compound};
        for (const btDbvtNode* const* leaf = first; leaf != last; ++leaf) {
            const btVector3 bounds[2] = {(*leaf)->volume.Mins(), (*leaf)->volume.Maxs()};
            btScalar tmin = 1.0f;
            if (btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) leaves.Process(*leaf);
        }
    }
    // One child of a merged group the ray's bounds test let through.
    struct GroupChild : btDbvt::ICollide {
        LayerRayCallback* ray;
        const btCollisionObject* object;
        const btCompoundShape* compound;
        GroupChild(LayerRayCallback* ray, const btCollisionObject* object, const btCompoundShape* compound)
            : ray(ray), object(object), compound(compound) {}
        void Process(const btDbvtNode* leaf) override {
            const int child = leaf->dataAsInt;
            const btCollisionShape* shape = compound->getChildShape(child);
            const btTransform pose = object->getWorldTransform() * compound->getChildTransform(child);
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                ray->exactBox(*object, child, pose, static_cast<const btBoxShape&>(*shape));
                return;
            }
            // Bullet's own test of one child, its hit reported as the merged object's.
            struct Forward : btCollisionWorld::RayResultCallback {
                LayerRayCallback* ray;
                const btCollisionObject* object;
                int child;
                btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                           : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                    ray->consider(object, child, r.m_hitFraction, n);
                    m_closestHitFraction = ray->m_closestHitFraction;
                    return m_closestHitFraction;
                }
            } forward;
            forward.ray = ray;
            forward.object = object;
            forward.child = child;
            forward.m_closestHitFraction = ray->m_closestHitFraction;
            forward.m_flags = ray->m_flags;
            btCollisionObjectWrapper wrap(nullptr, shape, object, pose, -1, child);
            btCollisionWorld::rayTestSingleInternal(btTransform(btMatrix3x3::getIdentity(), ray->from),
                                                    btTransform(btMatrix3x3::getIdentity(), ray->to), &wrap, forward);
        }
    };
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        consider(result.m_collisionObject, child, result.m_hitFraction,
                 normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal);
        return m_closestHitFraction;
    }
    void consider(const btCollisionObject* object, int child, btScalar fraction, const btVector3& n) {
        ColliderRecord* c = lookup(object, child);
        if (!c) return;
        if (!(mask & (1 << (c->collider->gameObject().layer() & 31)))) return;
        if (fraction >= m_closestHitFraction) return;
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        collider = c;
        normal = n;
    }
    // Slab test in the box's own frame, in double precision. A ray starting inside misses,
    // as with Bullet's own test.
    void exactBox(const btCollisionObject& object, int child, const btTransform& pose, const btBoxShape& box) {
        const btTransform inv = pose.inverse();
        const btVector3 o = inv * from, e = inv * to;
        const btVector3 half = box.getHalfExtentsWithMargin();
        double enter = -1e300, exit = 1e300;
        int enterAxis = -1;
        double enterSign = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double start = o[axis], delta = double(e[axis]) - double(o[axis]), h = half[axis];
            if (std::abs(delta) < 1e-12) {
                if (start < -h || start > h) return;
                continue;
            }
            double t0 = (-h - start) / delta, t1 = (h - start) / delta;
            double sign = -1.0;
            if (t0 > t1) std::swap(t0, t1), sign = 1.0;
            if (t0 > enter) enter = t0, enterAxis = axis, enterSign = sign;
            exit = std::min(exit, t1);
        }
        if (enterAxis < 0 || enter > exit || enter < 0.0 || enter > 1.0) return;
        btVector3 local(0, 0, 0);
        local[enterAxis] = btScalar(enterSign);
        consider(&object, child, btScalar(enter), pose.getBasis() * local);
    }
};

// What btCollisionWorld::rayTest does for each object whose broadphase bounds the ray
// crosses, for the objects of a list alone, in its order; `leavesOf(i)` gives the merged
// group leaves found for entry i (a range [first, last) of `leaves`).
// The broadphase's bounds test of a ray (btDbvt's slab test, its terms worked out once).
struct RaySlab {
    btVector3 from, inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    RaySlab(const btVector3& from, const btVector3& to) : from(from) {
        btVector3 rayDir = (to - from);
        rayDir.normalize();
        inverse[0] = rayDir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[0];
        inverse[1] = rayDir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[1];
        inverse[2] = rayDir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[2];
        signs[0] = inverse[0] < 0.0;
        signs[1] = inverse[1] < 0.0;
        signs[2] = inverse[2] < 0.0;
        lambdaMax = rayDir.dot(to - from);
    }
    bool crosses(const btCollisionObject& object) const {
        const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
        btScalar tmin = 1.0f;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
    }
};

// What btCollisionWorld::rayTest does for each object whose broadphase bounds the ray
// crosses, for the objects of a list alone, in its order; `leavesOf(i)` gives the merged
// group leaves found for entry i (a range [first, last) of `leaves`).
template <typename Entries, typename ObjectOf, typename LeavesOf>
void walkList(LayerRayCallback& cb, const Entries& entries, ObjectOf objectOf, LeavesOf leavesOf,
              const std::vector<const btDbvtNode*>& leaves) {
    const btVector3 from = cb.from, to = cb.to;
    const RaySlab slab(from, to);
    const btTransform fromPose(btMatrix3x3::getIdentity(), from), toPose(btMatrix3x3::getIdentity(), to);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const btCollisionObject* object = objectOf(entries[i]);
        if (cb.m_closestHitFraction == btScalar(0.0)) break;
        if (!slab.crosses(*object)) continue;
        if (object->getUserIndex() == StaticGroup::kTag) {
            if (object == cb.ignore) continue;
            // What needsCollision does for a group, through the leaves found at the step's start.
            const auto [first, last] = leavesOf(i);
            cb.groupLeaves(*object, leaves.data() + first, leaves.data() + last, slab.inverse, slab.signs,
                           slab.lambdaMax);
            continue;
        }
        if (!cb.needsCollision(const_cast<btCollisionObject*>(object)->getBroadphaseHandle())) continue;
        btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(object),
                                        object->getCollisionShape(), object->getWorldTransform(), cb);
    }
}

// The same three coordinates, bit for bit.
bool sameBits(const btVector3& a, const btVector3& b) {
    std::uint32_t x[3], y[3];
    std::memcpy(x, a.m_floats, sizeof x);
    std::memcpy(y, b.m_floats, sizeof y);
    return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
}

void fillHit(btScalar fraction, const ColliderRecord& collider, const btVector3& normal, const Vector3& origin,
             const Vector3& dir, float reach, RaycastHit& hit) {
    hit.distance = fraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(fromBt(normal));
    hit.collider = collider.collider;
    hit.rigidbody = collider.role == ColliderRole::CompoundChild && collider.body ? collider.body->rb : nullptr;
    if (collider.role == ColliderRole::Trigger && collider.body) hit.rigidbody = collider.body->rb;
}

void fillHit(const LayerRayCallback& cb, const Vector3& origin, const Vector3& dir, float reach, RaycastHit& hit) {
    fillHit(cb.m_closestHitFraction, *cb.collider, cb.normal, origin, dir, reach, hit);
}

// A kept answer whose ray, settings and world state are those of `key`, if any. The ray's
// ends tell most answers apart, so they are compared first.
template <typename Answers>
const BodyRecord::WheelRayAnswer* findAnswer(const Answers& answers, const BodyRecord::WheelRayAnswer& key) {
    for (const BodyRecord::WheelRayAnswer& a : answers) {
        if (sameBits(a.from, key.from) && sameBits(a.to, key.to) && a.listGeneration == key.listGeneration &&
            a.staticMoves == key.staticMoves && a.layerChanges == key.layerChanges && a.mask == key.mask &&
            a.ignore == key.ignore && a.hitTriggers == key.hitTriggers)
            return &a;
    }
    return nullptr;
}

template <typename Answers>
void keepAnswer(Answers& answers, std::size_t& next, const BodyRecord::WheelRayAnswer& key, const LayerRayCallback& cb) {
    BodyRecord::WheelRayAnswer& a = answers[next];
    next = (next + 1) % answers.size();
    a = key;
    a.collider = cb.collider;
    a.fraction = cb.m_closestHitFraction;
    a.normal = cb.normal;
}
} // namespace

BodyRecord::WheelRayAnswer PhysicsWorld::answerKey(const BodyRecord& r, const btVector3& from, const btVector3& to,
                                                   int mask, const btCollisionObject* ignore, bool hitTriggers) const {
    BodyRecord::WheelRayAnswer key;
    key.from = from;
    key.to = to;
    key.listGeneration = r.rayListGeneration;
    key.staticMoves = staticMoves_;
    key.layerChanges = GameObject::layerChanges();
    key.mask = mask;
    key.ignore = ignore;
    key.hitTriggers = hitTriggers;
    return key;
}

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           RaycastHit& hit, int layerMask, const btCollisionObject* ignore,
                           bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    resolve();
    const Vector3 dir = direction / length;
    // An unlimited ray goes as far as the world reaches, plus a margin.
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        btVector3 lo, hi;
        broadphase_->getBroadphaseAabb(lo, hi);
        const float span = (fromBt(hi) - fromBt(lo)).length();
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
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    if (BodyRecord* near = nearRayBody(lo, hi)) {
        // A short ray by a wheeled body (its visible wheels, say): the objects its step found.
        // Its answer is kept as a wheel ray's is while it meets nothing that moves.
        const RaySlab slab(from, to);
        const bool keep = near->raySleepers.empty() &&
                          std::none_of(near->rayNear.begin(), near->rayNear.end(), [&slab](const auto& e) {
                              return e.second == BodyRecord::kNearMoving && slab.crosses(*e.first);
                          });
        const BodyRecord::WheelRayAnswer key = answerKey(*near, from, to, layerMask, ignore, hitTriggers);
        if (keep) {
            if (const BodyRecord::WheelRayAnswer* a = findAnswer(near->nearAnswers, key)) {
                if (!a->collider) return false;
                fillHit(a->fraction, *a->collider, a->normal, origin, dir, reach, hit);
                return true;
            }
        }
        walkList(
            cb, near->rayNear, [](const auto& e) { return e.first; },
            [near](std::size_t i) { return near->rayLeafRanges[static_cast<std::size_t>(near->rayNear[i].second)]; },
            near->rayLeaves);
        if (keep) keepAnswer(near->nearAnswers, near->nextNearAnswer, key, cb);
    } else {
        world_->rayTest(from, to, cb);
    }
    if (!cb.collider) return false;
    fillHit(cb, origin, dir, reach, hit);
    return true;
}

namespace {
// Every object a box query meets that a wheel's ground ray can hit without the broadphase:
// static ones answering contacts, and bodies asleep (kept apart: one waking up ends the
// list's use). Anything else that can be hit (a body awake) says so.
// Every object met also goes into the near list, for other rays in the box: the body itself
// and triggers too (one riding a body moves with it; a ray tests each by its bounds then).
struct StaticNear : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    std::vector<const btCollisionObject*>* out = nullptr;
    std::vector<const btCollisionObject*>* sleepers = nullptr;
    std::vector<std::pair<const btCollisionObject*, int>>* near = nullptr;
    bool otherBody = false;
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self) {
            near->emplace_back(object, BodyRecord::kNearMoving);
            return true;
        }
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) {
            // A trigger riding a body moves with it; one of the level's own stays put.
            const auto* trigger = btRigidBody::upcast(object) ? nullptr : static_cast<const ColliderRecord*>(object->getUserPointer());
            const bool still = trigger && !trigger->body && object->isStaticObject() && !object->isKinematicObject();
            near->emplace_back(object, still ? BodyRecord::kNearStill : BodyRecord::kNearMoving);
            return true;
        }
        if (object->isStaticObject() && !object->isKinematicObject()) {
            near->emplace_back(object, static_cast<int>(out->size()));
            out->push_back(object);
        } else if (!object->isKinematicObject() && !object->isActive()) {
            near->emplace_back(object, static_cast<int>(out->size()));
            out->push_back(object);
            sleepers->push_back(object);
        } else {
            otherBody = true;
        }
        return true;
    }
};
} // namespace

void PhysicsWorld::findRayCandidates(BodyRecord& r, float seconds) {
    // What the last step found, to tell whether this one finds the same.
    thread_local std::vector<const btCollisionObject*> lastCandidates;
    thread_local std::vector<const btDbvtNode*> lastLeaves;
    thread_local std::vector<std::pair<int, int>> lastRanges;
    thread_local std::vector<std::pair<const btCollisionObject*, int>> lastNear;
    const std::uint64_t lastVersion = r.rayCandidatesVersion;
    lastCandidates.swap(r.rayCandidates);
    lastLeaves.swap(r.rayLeaves);
    lastRanges.swap(r.rayLeafRanges);
    lastNear.swap(r.rayNear);
    findRayCandidatesAgain(r, seconds);
    if (r.rayCandidatesVersion == 0 || r.rayCandidatesVersion != lastVersion || r.rayCandidates != lastCandidates ||
        r.rayLeaves != lastLeaves || r.rayLeafRanges != lastRanges || r.rayNear != lastNear)
        ++r.rayListGeneration;
}

void PhysicsWorld::findRayCandidatesAgain(BodyRecord& r, float seconds) {
    r.rayCandidatesVersion = 0;
    r.rayCandidates.clear();
    r.raySleepers.clear();
    r.rayNear.clear();
    r.rayLeaves.clear();
    r.rayLeafRanges.clear();
    if (r.wheels.empty() || !r.body || r.rb->isKinematic || !r.body->getBroadphaseHandle()) return;
    // A sphere about the centre of mass that holds every wheel's ray however the body turns,
    // grown by the way it may travel this step (twice its speed, and a metre to spare).
    float reach = 0.0f;
    for (const ColliderRecord* w : r.wheels) {
        const auto* wheel = static_cast<const WheelCollider*>(w->collider);
        reach = std::max(reach, glm::length(w->relPosition) + std::max(wheel->suspensionDistance, 0.0f) +
                                    std::max(wheel->radius, 1e-3f));
    }
    const btVector3 centre = r.body->getCenterOfMassPosition();
    const float travel = 2.0f * r.body->getLinearVelocity().length() * seconds + 1.0f;
    const btVector3 half(reach + travel, reach + travel, reach + travel);
    r.rayBoxMin = centre - half;
    r.rayBoxMax = centre + half;
    // A body awake that might come into the box during the step: its rays take the whole walk.
    // (Called at the step's start, once the bodies lying still are known.)
    for (BodyRecord* other : movingBodies()) {
        if (other == &r || !other->body || !other->body->getBroadphaseHandle()) continue;
        if (!other->body->isActive() && !other->body->isKinematicObject()) continue; // stays put while asleep
        btVector3 lo, hi;
        other->body->getAabb(lo, hi);
        const btScalar grow = 2.0f * other->body->getLinearVelocity().length() * seconds + 1.0f;
        const btVector3 g(grow, grow, grow);
        if (TestAabbAgainstAabb2(lo - g, hi + g, r.rayBoxMin, r.rayBoxMax)) return;
    }
    StaticNear near;
    near.self = r.body.get();
    near.out = &r.rayCandidates;
    near.sleepers = &r.raySleepers;
    near.near = &r.rayNear;
    broadphase_->aabbTest(r.rayBoxMin, r.rayBoxMax, near);
    if (near.otherBody) {
        r.rayCandidates.clear();
        r.raySleepers.clear();
        r.rayNear.clear();
        return;
    }
    // In a merged group, the children whose bounds meet the box (a centimetre larger, so no
    // rounding of the rays' bounds tests can reach past them), in the order the group's tree
    // walk meets them.
    struct Leaves : btDbvt::ICollide {
        std::vector<const btDbvtNode*>* out;
        void Process(const btDbvtNode* leaf) override { out->push_back(leaf); }
    } leaves;
    leaves.out = &r.rayLeaves;
    const btVector3 margin(0.01f, 0.01f, 0.01f);
    for (const btCollisionObject* object : r.rayCandidates) {
        const int first = static_cast<int>(r.rayLeaves.size());
        if (object->getUserIndex() == StaticGroup::kTag) {
            const auto& compound = static_cast<const btCompoundShape&>(*object->getCollisionShape());
            const btTransform inv = object->getWorldTransform().inverse();
            btVector3 lo, hi;
            btTransformAabb(r.rayBoxMin - margin, r.rayBoxMax + margin, 0.0f, inv, lo, hi);
            if (const btDbvt* tree = compound.getDynamicAabbTree())
                tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), leaves);
        }
        r.rayLeafRanges.emplace_back(first, static_cast<int>(r.rayLeaves.size()));
    }
    r.rayCandidatesVersion = structureVersion_;
}

BodyRecord* PhysicsWorld::nearRayBody(const btVector3& lo, const btVector3& hi) const {
    BodyRecord* near = nullptr;
    for (BodyRecord* b : bodyList_) {
        if (b->rayNear.empty() || b->rayCandidatesVersion != structureVersion_) continue;
        if (lo.x() >= b->rayBoxMin.x() && lo.y() >= b->rayBoxMin.y() && lo.z() >= b->rayBoxMin.z() &&
            hi.x() <= b->rayBoxMax.x() && hi.y() <= b->rayBoxMax.y() && hi.z() <= b->rayBoxMax.z()) {
            near = b;
            break;
        }
    }
    if (!near) return nullptr;
    if (std::any_of(near->raySleepers.begin(), near->raySleepers.end(),
                    [](const btCollisionObject* o) { return o->isActive(); }))
        return nullptr;
    // Since the list was made, only bodies awake (or moved by a script, which wakes them) and
    // the triggers riding them have moved; none but the body itself may be in the box now.
    const auto inBox = [near](const btCollisionObject& o) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        return p && TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, near->rayBoxMin, near->rayBoxMax);
    };
    for (const BodyRecord* other : bodyList_) {
        if (other == near || !other->body) continue;
        if (!other->body->isActive() && !other->body->isKinematicObject()) continue;
        if (inBox(*other->body)) return nullptr;
    }
    for (const ColliderRecord* c : riders_) {
        if (c->body != near && c->object && inBox(*c->object)) return nullptr;
    }
    return near;
}

bool PhysicsWorld::wheelRay(BodyRecord& r, const Vector3& origin, const Vector3& direction, float maxDistance,
                            RaycastHit& hit) {
    const btCollisionObject* self = r.body.get();
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance))
        return raycast(origin, direction, maxDistance, hit, DefaultRaycastLayers, self, false);
    resolve();
    const Vector3 dir = direction / length;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const bool inBox = lo.x() >= r.rayBoxMin.x() && lo.y() >= r.rayBoxMin.y() && lo.z() >= r.rayBoxMin.z() &&
                       hi.x() <= r.rayBoxMax.x() && hi.y() <= r.rayBoxMax.y() && hi.z() <= r.rayBoxMax.z();
    const bool sleepersStill = std::none_of(r.raySleepers.begin(), r.raySleepers.end(),
                                            [](const btCollisionObject* o) { return o->isActive(); });
    if (r.rayCandidatesVersion != structureVersion_ || !inBox || !sleepersStill)
        return raycast(origin, direction, maxDistance, hit, DefaultRaycastLayers, self, false);

    // The same ray (its two ends, bit for bit) as one answered before, against the same
    // candidates, none of them moved since (nor any layer changed): the same hit. Bodies
    // asleep among them could have been woken and moved in between, so then nothing is kept.
    const bool keep = r.raySleepers.empty();
    const BodyRecord::WheelRayAnswer key = answerKey(r, from, to, DefaultRaycastLayers, self, false);
    if (keep) {
        if (const BodyRecord::WheelRayAnswer* a = findAnswer(r.rayAnswers, key)) {
            if (!a->collider) return false;
            fillHit(a->fraction, *a->collider, a->normal, origin, dir, maxDistance, hit);
            return true;
        }
    }
    LayerRayCallback cb;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.lookup = [this](const btCollisionObject* o, int child) { return colliderAt(o, child); };
    cb.mask = DefaultRaycastLayers;
    cb.ignore = self;
    cb.hitTriggers = false;
    cb.from = from;
    cb.to = to;
    walkList(
        cb, r.rayCandidates, [](const btCollisionObject* o) { return o; },
        [&r](std::size_t i) { return r.rayLeafRanges[i]; }, r.rayLeaves);
    if (keep) keepAnswer(r.rayAnswers, r.nextRayAnswer, key, cb);
    if (!cb.collider) return false;
    fillHit(cb, origin, dir, maxDistance, hit);
    return true;
}

} // namespace platform::detail
