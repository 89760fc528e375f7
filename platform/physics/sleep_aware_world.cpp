// See sleep_aware_world.h.
#include "platform/physics/sleep_aware_world.h"

namespace platform::detail {

SleepAwareWorld::SleepAwareWorld(SleepAwareDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                 RecordingSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), dispatcher_(dispatcher),
      solver_(solver) {
    broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(&pairWatch_);
    dispatcher->watch(&m_collisionObjects, &pairWatch_.changes);
}

SleepAwareWorld::~SleepAwareWorld() {
    getBroadphase()->getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
}

btBroadphasePair* SleepAwareWorld::PairWatch::addOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*) {
    ++changes;
    return nullptr;
}

void* SleepAwareWorld::PairWatch::removeOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*,
                                                        btDispatcher*) {
    ++changes;
    return nullptr;
}

std::uint64_t SleepAwareWorld::structure() const {
    return listChanges_ + pairWatch_.changes + dispatcher_->manifoldChanges();
}

void SleepAwareWorld::addConstraint(btTypedConstraint* constraint,
                                    bool disableCollisionsBetweenLinkedBodies) {
    btDiscreteDynamicsWorld::addConstraint(constraint, disableCollisionsBetweenLinkedBodies);
    ++listChanges_;
}

void SleepAwareWorld::removeConstraint(btTypedConstraint* constraint) {
    btDiscreteDynamicsWorld::removeConstraint(constraint);
    ++listChanges_;
}

void SleepAwareWorld::calculateSimulationIslands() {
    reusing_ = recording_ = false;
    if (m_predictiveManifolds.size() > 0) {
        plan_.forget();
    } else if (plan_.fits(*this, m_constraints, structure())) {
        plan_.writeTags(*this);
        reusing_ = true;
        return;
    } else {
        plan_.start(*this, m_constraints, structure());
        recording_ = true;
    }
    ++islandBuilds_;
    btDiscreteDynamicsWorld::calculateSimulationIslands();
    if (recording_) plan_.tagsBuilt(*this);
}

void SleepAwareWorld::solveConstraints(btContactSolverInfo& info) {
    if (reusing_) {
        plan_.solve(*this, *solver_, info);
        return;
    }
    if (recording_) plan_.recordSolve(*solver_);
    btDiscreteDynamicsWorld::solveConstraints(info);
    if (recording_) plan_.finish(*this, m_constraints, structure(), *solver_);
    // Bullet's island building may have woken bodies (or put some to sleep, whose velocities
    // Bullet zeroes later in the sub-step): every body takes the rest of this step's passes.
    if (sleepersOut_) {
        m_nonStaticRigidBodies.copyFromArray(allBodies_);
        sleepersOut_ = false;
    }
}

int SleepAwareWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    // A body asleep takes nothing from Bullet's passes over its list: gravity, prediction,
    // integration and motion states skip it, its velocities and forces are zero already and
    // its sleep clock stands still. Only the island building wakes a body within a step
    // (bodies we push are woken before it), and after a building not reused every body is
    // back for the rest of the step. Unless deactivation is off: then Bullet wakes them all.
    sleepersOut_ = false;
    if (!gDisableDeactivation && gDeactivationTime != 0.0f && !getDebugDrawer() &&
        !m_synchronizeAllMotionStates) {
        for (int i = 0; i < m_nonStaticRigidBodies.size() && !sleepersOut_; ++i)
            sleepersOut_ = m_nonStaticRigidBodies[i]->getActivationState() == ISLAND_SLEEPING;
    }
    if (sleepersOut_) {
        // Bullet's list is whole between steps, and changes only as bodies come and go.
        if (allBodiesSeen_ != listChanges_) {
            allBodies_.copyFromArray(m_nonStaticRigidBodies);
            allBodiesSeen_ = listChanges_;
        }
        int awake = 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (m_nonStaticRigidBodies[i]->getActivationState() != ISLAND_SLEEPING)
                m_nonStaticRigidBodies[awake++] = m_nonStaticRigidBodies[i];
        }
        m_nonStaticRigidBodies.resize(awake);
    }
    const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    if (sleepersOut_) {
        m_nonStaticRigidBodies.copyFromArray(allBodies_);
        sleepersOut_ = false;
    }
    return steps;
}

// Adapts Bullet's stepping loops to sleeping bodies and to bodies without a broadphase proxy.
// addShapelessBody enters a body in the lists these loops walk, and updateSingleAabb then passes
// over it.
void SleepAwareWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        // Velocities are integrated in the constraint solver, not here.
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void SleepAwareWorld::addShapelessBody(btRigidBody* body) {
    if (!body->isStaticOrKinematicObject() && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY))
        body->setGravity(m_gravity);
    if (!body->isStaticObject()) m_nonStaticRigidBodies.push_back(body);
    body->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(body);
    order_.push_back({body, false});
    ++listChanges_;
}

void SleepAwareWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    order_.push_back({object, false});
    ++listChanges_;
}

void SleepAwareWorld::addSceneryObject(btCollisionObject* object, int group, int mask) {
    // What btCollisionWorld::addCollisionObject does, but for the list.
    const btTransform pose = object->getWorldTransform();
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(pose, lo, hi);
    object->setWorldArrayIndex(-1);
    object->setBroadphaseHandle(getBroadphase()->createProxy(
        lo, hi, object->getCollisionShape()->getShapeType(), object, group, mask, m_dispatcher1));
    order_.push_back({object, true});
}

void SleepAwareWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    forget(body);
}

void SleepAwareWorld::removeCollisionObject(btCollisionObject* object) {
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        removeRigidBody(body);
        return;
    }
    btCollisionWorld::removeCollisionObject(
        object); // a scenery object is not found in the list: only its proxy goes
    forget(object);
}

void SleepAwareWorld::forget(btCollisionObject* object) {
    ++listChanges_;
    // Bullet's list loses an entry by moving its last one into the gap: the whole order does
    // that, and the list is the whole order without the scenery.
    for (size_t i = 0; i < order_.size(); ++i) {
        if (order_[i].object != object) continue;
        order_[i] = order_.back();
        order_.pop_back();
        break;
    }
    m_collisionObjects.resize(0);
    for (const Listed& entry : order_) {
        if (entry.scenery) continue;
        entry.object->setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(entry.object);
    }
}

void SleepAwareWorld::updateSingleAabb(btCollisionObject* object) {
    if (object->getBroadphaseHandle()) btDiscreteDynamicsWorld::updateSingleAabb(object);
}

void SleepAwareWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); i++) {
        btCollisionObject* object = m_collisionObjects[i];
        // Bullet's updateSingleAabb is not virtual, so the loop is repeated here to reach the one
        // with the proxy test.
        if (m_forceUpdateAllAabbs || object->isActive()) updateSingleAabb(object);
    }
}

} // namespace platform::detail
