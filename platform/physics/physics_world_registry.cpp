// PhysicsWorld, the registry: the world's set-up, components joining and leaving, and
// working out which body each collider belongs to (lazily, at the next step or query),
// then bringing Bullet up to date with moved objects before a step.
#include "platform/physics/physics_world.h"
#include "platform/physics/sleep_aware_world.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/capsule_terrain_algorithm.h"
#include "platform/physics/compound_contact_algorithm.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world_support.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

// Objects Bullet keeps ready in its pools (see the constructor).
constexpr int kContactManifoldPool = 256, kPairAlgorithmPool = 256;

// Two surfaces touching get the mean of their friction and of their bounciness (Bullet
// would multiply them, which makes every default surface far slipperier than its 0.6).
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Two surfaces of 0.6 give 0.6 here, where a product would give 0.36.
    return 0.5f * (a->getFriction() + b->getFriction());
}
// A bounciness of 1 against 0 gives 0.5, where a product would give no bounce at all.
btScalar meanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

} // namespace

// Returns null for a template object or one that is in no scene, so callers must check the result
// before using it.
PhysicsWorld* worldOf(const Component& c) {
    GameObject& o = c.gameObject();
    if (o.isTemplate() || !o.scene()) return nullptr;
    return &o.scene()->extension<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    // Bullet's pools are written through in full when made (its default, 4096 contact manifolds
    // and 4096 pair algorithms, is 4 MB resident in every level); a ride, crashes and ragdoll
    // included, has at most a few dozen manifolds at once, and past the pools Bullet takes the
    // same objects from the heap.
    btDefaultCollisionConstructionInfo info;
    // Bullet gives all collision algorithms in the pool slots of one size. The size of the larger
    // custom algorithm has to be known before the pool is made, or it would not fit its slot.
    info.m_customCollisionAlgorithmMaxElementSize = CompoundContactAlgorithm::kMaxSize;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactManifoldPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPairAlgorithmPool;
    // The order matters from here on: the dispatcher takes a plain pointer to the configuration,
    // and the world takes plain pointers to all four helpers.
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<SleepAwareDispatcher>(config_.get());
    CompoundContactAlgorithm::install(*dispatcher_);
    CapsuleTerrainAlgorithm::install(*dispatcher_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<RecordingSolver>();
    world_ = std::make_unique<SleepAwareWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(btVector3(0, -Physics::gravityMagnitude, 0));
    // Static boxes only get a new bounding box when they move (we tell Bullet then).
    world_->setForceUpdateAllAabbs(false);
    // These two callbacks are Bullet globals, not settings of this world, so they hold for every
    // Bullet world in the process.
    gCalculateCombinedFrictionCallback = meanFriction;
    gCalculateCombinedRestitutionCallback = meanRestitution;
}

PhysicsWorld::~PhysicsWorld() {
    // Joints go first because a Bullet constraint refers to its bodies. Collision objects follow,
    // then the bodies.
    for (auto& [id, j] : joints_) dropJoint(*j);
    for (auto& [id, c] : colliders_) {
        if (c->object) world_->removeCollisionObject(c->object.get());
        // Components can outlive the world. With the pointer cleared, a later removeCollider
        // returns at once instead of reaching for a freed record.
        c->collider->record_ = nullptr;
    }
    for (auto& g : groups_) {
        if (g->inWorld) world_->removeCollisionObject(g->object.get());
    }
    for (auto& [id, b] : bodies_) {
        removeBodyFromWorld(*b);
        b->rb->record_ = nullptr;
    }
    for (auto& [id, j] : joints_) {
        j->joint->record_ = nullptr;
    }
}

// Registers a body without building it: the Bullet body is made by the next resolve. A second call
// for the same component does nothing.
void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.record_) return;
    auto r = std::make_unique<BodyRecord>();
    r->world = this;
    r->rb = &rb;
    r->id = nextId_++;
    rb.record_ = r.get();
    // Colliders below it (down to the next body) change hands.
    std::vector<const Transform*> open{&rb.transform()};
    // The walk covers the whole subtree, nested bodies included. A collider below a nested body is
    // placed again too, and ownerOf finds it the same nearest owner.
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        for (const auto& comp : t->gameObject().components()) {
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record_) markDirty(*c->record_);
        }
        for (const Transform* child : t->children()) open.push_back(child);
    }
    bodyList_.push_back(r.get()); // ids only grow: the list stays in id order
    movingListStale_ = true;
    bodies_[r->id] = std::move(r);
    // Any joint may have an end on the new body, so all of them are built again in the next
    // resolve.
    for (auto& [id, j] : joints_) j->dirty = true;
    structureDirty_ = true;
}

// Takes a body out at once, but leaves its colliders and joints registered. They are queued, and
// the next resolve gives the colliders a body further up or makes them static.
void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyRecord* r = rb.record_;
    if (!r) return;
    stir(*r);
    // A removal counts right away, while an added body counts only when resolve runs.
    ++structureVersion_;
    // Hand the simulation state back to the component.
    if (r->body) {
        // The velocities must be read before removeBodyFromWorld below, while the Bullet body is
        // still there.
        rb.velocity_ = fromBt(r->body->getLinearVelocity());
        rb.angularVelocity_ = fromBt(r->body->getAngularVelocity());
    }
    for (auto& [id, j] : joints_) {
        if (j->bodyA == r || j->bodyB == r) {
            dropJoint(*j);
            j->dirty = true;
        }
    }
    // A copy is needed because detachCollider erases from children and wheels, which would upset a
    // loop running over those lists.
    std::vector<ColliderRecord*> riding = r->children;
    riding.insert(riding.end(), r->wheels.begin(), r->wheels.end());
    for (ColliderRecord* c : riders_) {
        if (c->body == r) riding.push_back(c);
    }
    for (ColliderRecord* c : riding) {
        detachCollider(*c);
        markDirty(*c);
    }
    std::erase_if(riders_, [r](const ColliderRecord* c) { return c->body == r; });
    removeBodyFromWorld(*r);
    // Once this is null, ownerOf passes over the component, so the queued colliders cannot find
    // their way back to the old body.
    rb.record_ = nullptr;
    std::erase(bodyList_, r);
    movingListStale_ = true;
    bodies_.erase(r->id);
    structureDirty_ = true;
}

// Queues the collider without giving it a shape or a place in the world. Should the record land in
// the queue twice, through a later markDirty, resolve drops the duplicate.
void PhysicsWorld::addCollider(Collider& c) {
    if (c.record_) return;
    auto r = std::make_unique<ColliderRecord>();
    r->world = this;
    r->collider = &c;
    r->id = nextId_++;
    c.record_ = r.get();
    pending_.push_back(r.get());
    colliders_[r->id] = std::move(r);
    structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c, bool notify) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    ++structureVersion_;
    // The pairs are ended while the record is still whole, before its shape and role are cleared.
    exitPairsOf(*r, notify);
    detachCollider(*r);
    // Each list that may hold the plain pointer must let go before the map frees the record, or
    // the next resolve or sync would follow a dead pointer.
    std::erase(pending_, r);
    std::erase(fixed_, r);
    std::erase(riders_, r);
    c.record_ = nullptr;
    colliders_.erase(r->id);
}

// The change takes effect at the next resolve, which places the collider afresh. Several changes
// before then cost one placement.
void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.record_) markDirty(*c.record_);
}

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

// The slot is the caller's own pointer, passed by reference, so it is null when this returns and a
// second call does nothing.
void PhysicsWorld::removeJoint(JointRecord*& slot) {
    if (!slot) return;
    dropJoint(*slot);
    joints_.erase(slot->id);
    slot = nullptr;
}

// Finds the nearest registered body, starting at the collider's own object and going up through
// its parents. A Rigidbody without a record is passed over and the search goes on above it.
BodyRecord* PhysicsWorld::ownerOf(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
                if (rb->record_) return rb->record_;
            }
        }
    }
    return nullptr;
}

// Brings a record back to its unplaced state, whatever role it had. It also works on a record
// never placed, since each part is checked first.
void PhysicsWorld::detachCollider(ColliderRecord& c) {
    // The group's compound keeps a plain pointer to the shape, so the collider has to leave before
    // the shape is freed below.
    leaveGroup(c);
    if (c.object) {
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (c.body) {
        auto& ch = c.body->children;
        // Losing a child changes the body's shape, so the body must be rebuilt. A wheel is not
        // part of that shape, and its leaving does not mark the body.
        if (std::erase(ch, &c) > 0) c.body->dirty = true;
        std::erase(c.body->wheels, &c);
        c.body = nullptr;
    }
    c.shape.reset();
    c.meshArray.reset();
    c.role = ColliderRole::None;
    c.childIndex = -1;
}

// Chooses one of four roles: wheel, trigger, part of a body, or static. If no shape can be built,
// or a wheel has no body, the role stays None and nothing enters the world until the collider is
// marked dirty again.
void PhysicsWorld::placeCollider(ColliderRecord& r) {
    detachCollider(r);
    r.dirty = false;
    Collider& c = *r.collider;
    BodyRecord* owner = ownerOf(c);
    const Transform& t = c.transform();
    r.lastPosition = t.position();
    r.lastRotation = t.rotation();
    // Pose and stamp are noted together, so sync passes over the collider until its transform
    // reports a change.
    r.lastStamp = t.poseStamp();
    if (dynamic_cast<WheelCollider*>(&c)) {
        if (!owner) return; // a wheel without a body does nothing
        r.role = ColliderRole::Wheel;
        r.body = owner;
        auto& list = owner->wheels;
        // The list stays in id order whatever the order of placing: with ids 3 and 9 present, id 5
        // goes between them.
        list.insert(
            std::upper_bound(list.begin(), list.end(), &r,
                             [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; }),
            &r);
        return;
    }
    if (c.isTrigger) {
        buildShape(r, false);
        if (!r.shape) return;
        r.role = ColliderRole::Trigger;
        // A trigger keeps its own Bullet object even below a body. It is not among the body's
        // children, so it adds nothing to the body's shape.
        r.body = owner;
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        r.object->setCollisionFlags(r.object->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        r.object->setUserPointer(&r);
        // The offset is in the object's own frame and turns with it. At (10, 5, 0) with offset (0,
        // 1, 0), a half turn about z puts the shape at (10, 4, 0).
        r.object->setWorldTransform(
            makeTransform(r.lastPosition + r.lastRotation * r.shapeOffset, r.lastRotation));
        if (owner) {
            // The mask has every bit but the trigger bit, so triggers meet everything except each
            // other.
            world_->addCollisionObject(r.object.get(), kTriggerGroup, btBroadphaseProxy::AllFilter ^ kTriggerGroup);
        } else {
            world_->addSceneryObject(r.object.get(), kTriggerGroup, btBroadphaseProxy::AllFilter ^ kTriggerGroup);
            r.object->setActivationState(ISLAND_SLEEPING);
        }
        return;
    }
    if (owner) {
        buildShape(r, true);
        if (!r.shape) return;
        r.role = ColliderRole::CompoundChild;
        r.body = owner;
        auto& list = owner->children;
        list.insert(
            std::upper_bound(list.begin(), list.end(), &r,
                             [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; }),
            &r);
        // The shape takes effect when resolve rebuilds the owner, after all queued colliders are
        // placed.
        owner->dirty = true;
        return;
    }
    buildShape(r, false);
    if (!r.shape) return;
    r.role = ColliderRole::Static;
    // Convex shapes share one Bullet object per group. Others, such as triangle meshes, get an
    // object of their own.
    if (r.shape->isConvex()) {
        joinGroup(r);
        return;
    }
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    r.object->setUserPointer(&r);
    r.object->setFriction(c.material.dynamicFriction);
    r.object->setRestitution(c.material.bounciness);
    r.object->setWorldTransform(
        makeTransform(r.lastPosition + r.lastRotation * r.shapeOffset, r.lastRotation));
    world_->addSceneryObject(r.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Bullet puts static rigid bodies to sleep when they are added; a plain collision object has
    // to be given that state by hand.
    r.object->setActivationState(ISLAND_SLEEPING);
}

// Friction and bounciness belong to a Bullet object, not to its child shapes, so only colliders
// with equal values can share one. Splitting by ground cell as well keeps each group's bounding
// box local.
void PhysicsWorld::joinGroup(ColliderRecord& r) {
    const PhysicMaterial& m = r.collider->material;
    // Rounding down matters below zero: half a cell to the left of the origin gives -1. A plain
    // cast would give 0 and make the cells at the origin twice as wide.
    const int cellX = static_cast<int>(std::floor(r.lastPosition.x / StaticGroup::kCell));
    const int cellZ = static_cast<int>(std::floor(r.lastPosition.z / StaticGroup::kCell));
    StaticGroup* g = nullptr;
    for (auto& candidate : groups_) {
        if (candidate->friction == m.dynamicFriction && candidate->restitution == m.bounciness &&
            candidate->cellX == cellX && candidate->cellZ == cellZ)
            g = candidate.get();
    }
    if (!g) {
        auto group = std::make_unique<StaticGroup>();
        group->friction = m.dynamicFriction;
        group->restitution = m.bounciness;
        group->cellX = cellX;
        group->cellZ = cellZ;
        // The argument turns on Bullet's tree over the children, so a contact test need not visit
        // every shape in the group.
        group->compound = std::make_unique<btCompoundShape>(true);
        group->object = std::make_unique<btCollisionObject>();
        group->object->setCollisionShape(group->compound.get());
        group->object->setCollisionFlags(group->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        group->object->setUserPointer(group.get());
        // The user pointer holds a group here but a collider record on other objects. The tag
        // tells them apart and must be checked before the pointer is cast.
        group->object->setUserIndex(StaticGroup::kTag);
        group->object->setFriction(m.dynamicFriction);
        group->object->setRestitution(m.bounciness);
        g = group.get();
        groups_.push_back(std::move(group));
    }
    r.group = g;
    // The index is read before the child is added, so it is the one the child will get. It is also
    // the record's place in members; the two lists must stay in step.
    r.childIndex = g->compound->getNumChildShapes();
    g->compound->addChildShape(makeTransform(r.lastPosition + r.lastRotation * r.shapeOffset, r.lastRotation),
                               r.shape.get());
    g->members.push_back(&r);
    if (!g->inWorld) {
        world_->addSceneryObject(g->object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        g->object->setActivationState(ISLAND_SLEEPING);
        g->inWorld = true;
    } else {
        // Boxes are not refreshed by themselves in this world, so without this call the new shape
        // could lie outside the box the broadphase knows.
        world_->updateSingleAabb(g->object.get());
    }
}

void PhysicsWorld::leaveGroup(ColliderRecord& r) {
    StaticGroup* g = r.group;
    if (!g) return;
    // Bullet moves the last child into the gap; the member list follows.
    const int index = r.childIndex;
    g->compound->removeChildShapeByIndex(index);
    // With four members, taking out index 1 moves member 3 to place 1 and sets its index to 1. If
    // the last member leaves, it is written onto itself, so its own index is reset only
    // afterwards.
    g->members[static_cast<size_t>(index)] = g->members.back();
    g->members[static_cast<size_t>(index)]->childIndex = index;
    g->members.pop_back();
    r.group = nullptr;
    r.childIndex = -1;
    if (g->members.empty()) {
        // An empty group leaves the world but stays in the list, ready for the next collider with
        // the same material values and cell.
        world_->removeCollisionObject(g->object.get());
        g->inWorld = false;
    } else {
        world_->updateSingleAabb(g->object.get());
    }
}

void PhysicsWorld::markDirty(ColliderRecord& c) {
    if (!c.dirty) {
        c.dirty = true;
        pending_.push_back(&c);
    }
    structureDirty_ = true;
}

// Works in a fixed order: colliders, bodies, joints. Placing colliders marks their owners dirty,
// so each body is rebuilt once from its finished child list, and joints are built when the bodies
// exist.
void PhysicsWorld::resolve() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    ++structureVersion_;
    if (!pending_.empty()) {
        // Sorting by id makes the order of placing independent of the order in which changes were
        // reported; it also puts duplicates side by side for unique.
        std::sort(pending_.begin(), pending_.end(),
                  [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
        pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
        for (ColliderRecord* c : pending_) placeCollider(*c);
        pending_.clear();
        // The per-step lists, in registration order.
        fixed_.clear();
        fixedListChanged_ = true;
        riders_.clear();
        for (auto& [id, c] : colliders_) {
            if (c->role == ColliderRole::Static || (c->role == ColliderRole::Trigger && !c->body)) {
                fixed_.push_back(c.get());
                // From here on a move of this transform shows in watchedChanges, which sync reads
                // to decide whether the list needs a look.
                c->collider->transform().watchPose();
            } else if (c->role == ColliderRole::Trigger) {
                riders_.push_back(c.get());
            }
        }
    }
    for (BodyRecord* b : bodyList_) {
        if (b->dirty || !b->body) rebuildBody(*b);
    }
    for (auto& [id, j] : joints_) {
        if (j->dirty) buildJoint(*j);
    }
}

// Carries poses from the game's transforms into Bullet. It resolves first, so the loops below see
// current bodies and lists.
void PhysicsWorld::sync() {
    resolve();
    // Bodies lying still stay so only while nothing around them changed.
    if (stillnessMark() != stillMark_ || !sleepEnabled() || !layingStill_) stirAll();
    for (BodyRecord* b : bodyList_) {
        BodyRecord& r = *b;
        if (!r.body) continue;
        if (r.still) {
            if (staysStill(r)) continue;
            stir(r);
        }
        applySettings(r);
        const Transform& t = r.rb->transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        // The comparison is exact: any difference from the pose last written counts as a move from
        // outside.
        if (p != r.writtenPosition || q != r.writtenRotation) {
            // A script moved the object: the body goes with it. Its wheels start over too: the
            // suspension rate and the standstill hold point belong to the old place.
            teleport(r, p, q);
            // Both poses get the new place. After a jump from x = 0 to x = 50, a halfway blend of
            // the two would otherwise give 25, where the object never was.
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
    // Nothing watched moved since the last look (and the list is the same): no static
    // collider needs looking at.
    if (Transform::watchedChanges() == fixedSeenChanges_ && !fixedListChanged_) return;
    fixedSeenChanges_ = Transform::watchedChanges();
    fixedListChanged_ = false;
    for (ColliderRecord* c : fixed_) {
        const Transform& t = c->collider->transform();
        // Most of a level never moves: its pose is read again only once its transform says so.
        if (t.poseStamp() == c->lastStamp) continue;
        c->lastStamp = t.poseStamp();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        // A stamp can change while the pose ends up the same. Such a collider is not counted as
        // moved and Bullet is left alone.
        if (p == c->lastPosition && q == c->lastRotation) continue;
        c->lastPosition = p;
        c->lastRotation = q;
        ++staticMoves_;
        if (c->group) {
            // The collider stays in the group it joined, even if it has moved into another cell;
            // only its child transform and the group's box change.
            c->group->compound->updateChildTransform(c->childIndex, makeTransform(p + q * c->shapeOffset, q));
            world_->updateSingleAabb(c->group->object.get());
            continue;
        }
        // The object is there: a collider gets into this list only after its shape was built, and
        // one without a group has an object of its own.
        c->object->setWorldTransform(makeTransform(p + q * c->shapeOffset, q));
        world_->updateSingleAabb(c->object.get());
    }
}

} // namespace platform::detail
