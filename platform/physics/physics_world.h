// PhysicsWorld: the Bullet world of one scene and the bookkeeping that ties it
// to the scene's Rigidbody, Collider, WheelCollider and joint components.
// Internal to platform/physics (the only place that sees Bullet); the
// components reach it through their scene, the module steps it.
//
// Components register when enabled and leave when disabled; how colliders
// group into bodies is worked out lazily (at the next step or query), so an
// object tree may be built in any order.
#pragma once

#include "platform/core/scene.h"
#include "platform/math/math_types.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/sleep_aware_dispatcher.h"
#include "platform/physics/sleep_aware_world.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class btHeightfieldTerrainShape;

namespace platform {

class Collider;
class Rigidbody;
class WheelCollider;
class Component;
class Joint;

namespace detail {

struct WheelStep;
struct TyreSlip;
struct TyreImpulse;

inline btVector3 toBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 fromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion fromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

class PhysicsWorld : public SceneExtension {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // Registration from the components.
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    // `notify`: send trigger exits (not while the collider is being destroyed).
    void removeCollider(Collider& c, bool notify = true);
    void colliderChanged(Collider& c);
    void addJoint(Joint& joint, JointRecord*& slot);
    void removeJoint(JointRecord*& slot);

    // One fixed step of `seconds`, in `subSteps` equal sub-steps; poses written back and
    // trigger events delivered.
    void step(float seconds, int subSteps = 4);
    // Interpolated bodies: between fixed steps their transforms show the pose blended
    // `fraction` of the way from the last step's pose to this one, so everything that
    // reads them in the frame (the chase camera, the renderer) sees what is drawn.
    // Before the next fixed step the physics pose comes back, unless a script has moved
    // the object meanwhile (then the body follows the script's pose).
    void showInterpolatedPoses(float fraction);
    void restorePhysicsPoses();
    // Brings Bullet up to date with the components (new objects, moved transforms).
    void sync();
    // Works out new and changed colliders, bodies and joints.
    void resolve();

    bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                 int layerMask, const btCollisionObject* ignore = nullptr, bool hitTriggers = true);
    // A wheel's ground ray from body `r` (default layers, no triggers, the body itself
    // ignored): the same answer as raycast, tested against the step's ray candidates only.
    bool wheelRay(BodyRecord& r, const Vector3& origin, const Vector3& direction, float maxDistance,
                  RaycastHit& hit);
    // The wheeled body whose near list (see BodyRecord::rayNear) holds everything a ray within
    // these bounds can meet now, or null: raycast then walks that list, not the broadphase.
    BodyRecord* nearRayBody(const btVector3& lo, const btVector3& hi) const;

    // Rigidbody services.
    void setCenterOfMass(BodyRecord& r, const Vector3& local);
    void setInertia(BodyRecord& r, const Vector3& inertia);
    void teleport(BodyRecord& r, const Vector3& position, const Quaternion& rotation);
    Vector3 objectPosition(const BodyRecord& r) const;
    Quaternion objectRotation(const BodyRecord& r) const;

    std::vector<Physics::DebugLine>& debugLines() { return debugLines_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    long long stepCount() const { return steps_; }
    // Bodies lying still, passed by in the step's loops (see BodyRecord::still); off, every
    // body takes every loop (for tests: the same simulation to the bit either way).
    void setLayingStill(bool on) { layingStill_ = on; }
    std::size_t stillBodies() const { return stillCount_; }

private:
    void markDirty(ColliderRecord& c);
    void rebuildBody(BodyRecord& r);
    void placeCollider(ColliderRecord& c);
    void detachCollider(ColliderRecord& c);
    void joinGroup(ColliderRecord& c);
    void leaveGroup(ColliderRecord& c);
    void buildShape(ColliderRecord& c, bool forCompound);
    void removeBodyFromWorld(BodyRecord& r);
    void applySettings(BodyRecord& r);
    // Bodies lying still (see BodyRecord::still): whether one stays so at a step's start
    // (settings, transform and activation as it was left), laying one still at a step's end,
    // stirring one or all, and the bodies the step's loops visit.
    bool staysStill(BodyRecord& r);
    void layStill(BodyRecord& r);
    void stir(BodyRecord& r);
    void stirAll();
    const std::vector<BodyRecord*>& movingBodies();
    // What must stay the same around a body lying still: island buildings, manifolds made
    // or let go, objects joining or leaving.
    std::array<std::uint64_t, 3> stillnessMark() const;
    void addToWorld(BodyRecord& r); // into the Bullet world, with the collision filter its shape calls for
    void buildJoint(JointRecord& j);
    void dropJoint(JointRecord& j);
    void beginStep(float seconds);
    void subStep(float h, int index, int count);
    void simulateWheels(BodyRecord& r, float h, bool record);
    bool suspendWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, WheelStep& out);
    void driveWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, const WheelStep& in);
    // The steps of a wheel's sub-step that keep state on the wheel (wheel_simulation.cpp).
    static void leaveGround(WheelCollider& wheel, float omega, float h, float inertia, float brakeTorque);
    static void placeContact(const btRigidBody& body, const WheelCollider& wheel, const Vector3& centre,
                             const Vector3& up, float compression, WheelStep& s);
    static float suspensionForce(const btRigidBody& body, const WheelCollider& wheel, const Vector3& centre,
                                 const Vector3& up, float compression, float travel,
                                 const btVector3& groundVelocity, float h);
    static void holdAtStandstill(WheelCollider& wheel, const btRigidBody& body, const WheelStep& s,
                                 const TyreSlip& t, const TyreImpulse& grip, const btVector3& groundVelocity,
                                 float h, TyreImpulse& out);
    static void recordContact(WheelCollider& wheel, const WheelStep& s, const TyreSlip& t);
    void updateSprungMasses(BodyRecord& r);
    // The static objects near the body's wheels for this step's ground rays.
    void findRayCandidates(BodyRecord& r, float seconds);
    void findRayCandidatesAgain(BodyRecord& r, float seconds);
    // What a kept ray answer of body r's lists is kept under: the ray, its settings, the world's state.
    BodyRecord::WheelRayAnswer answerKey(const BodyRecord& r, const btVector3& from, const btVector3& to, int mask,
                                         const btCollisionObject* ignore, bool hitTriggers) const;
    // Continuous collision for fast bodies (continuous_collision.cpp).
    void measureSweepSphere(BodyRecord& r);
    void rememberSweepStarts();
    void sweepFastBodies();
    void applySpringJoint(JointRecord& j, float h);
    void endStep();
    // The manifolds the sub-step's trigger and contact walks read (physics_world_contacts.cpp).
    void chooseManifolds(int subStep);
    void collectTriggerOverlaps();
    // `subStep`: its index in the step (manifolds of bodies asleep all step are read in the first only).
    void collectContactImpulses(int subStep);
    void deliverTriggerEvents();
    void exitPairsOf(ColliderRecord& c, bool notify);
    void followRider(ColliderRecord& c);
    BodyRecord* ownerOf(const Collider& c) const;
    ColliderRecord* colliderAt(const btCollisionObject* object, int childIndex) const;

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<SleepAwareDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<RecordingSolver> solver_;
    std::unique_ptr<SleepAwareWorld> world_;

    std::uint64_t nextId_ = 1;
    bool structureDirty_ = false;
    std::uint64_t structureVersion_ = 1; // moves on whenever objects join or leave the Bullet world
    std::map<std::uint64_t, std::unique_ptr<BodyRecord>> bodies_;
    std::vector<BodyRecord*> bodyList_; // the same bodies in id order, for the per-step loops
    std::vector<BodyRecord*> movingBodies_; // bodyList_ without the bodies lying still
    bool movingListStale_ = true;
    bool layingStill_ = true;
    std::size_t stillCount_ = 0;
    std::array<std::uint64_t, 3> stepMark_{}; // stillnessMark() as this step began
    std::array<std::uint64_t, 3> stillMark_{}; // ... as the last step ended
    std::map<std::uint64_t, std::unique_ptr<ColliderRecord>> colliders_;
    std::map<std::uint64_t, std::unique_ptr<JointRecord>> joints_;
    std::vector<ColliderRecord*> pending_; // to be placed at the next resolve
    std::vector<ColliderRecord*> fixed_;   // static colliders and static triggers (followed if moved)
    std::uint64_t fixedSeenChanges_ = 0;   // Transform::watchedChanges() when fixed_ was last looked at
    std::uint64_t staticMoves_ = 0;        // static colliders moved to follow their transforms, ever
    bool fixedListChanged_ = true;
    std::vector<ColliderRecord*> riders_;  // triggers riding a body
    std::vector<JointRecord*> springs_;    // this step's spring joints, in id order
    std::vector<BodyRecord*> knocked_;     // bodies with a knock gathered in this sub-step
    std::vector<int> allManifolds_;        // every manifold's index but those of bodies lying still
    std::vector<int> liveManifolds_;       // the manifolds with a side not asleep since the step began
    const std::vector<int>* manifoldsToRead_ = &allManifolds_;
    std::uint64_t manifoldsSeen_ = 0, islandBuildsSeen_ = 0; // when liveManifolds_ was made
    std::vector<std::unique_ptr<StaticGroup>> groups_; // merged static primitives, one per material

    // Trigger overlaps by (trigger id, other id): seen during this step / during the last.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<ColliderRecord*, ColliderRecord*>>
        overlapsNow_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<ColliderRecord*, ColliderRecord*>> overlaps_;

    std::vector<Physics::DebugLine> debugLines_;
    long long steps_ = 0;
};

// The physics world of the scene a component lives in (null for templates and detached objects).
PhysicsWorld* worldOf(const Component& c);

} // namespace detail
} // namespace platform
