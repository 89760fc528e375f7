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

#include <btBulletDynamicsCommon.h>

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

struct BodyRecord;
struct WheelStep;

inline btVector3 toBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 fromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion fromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// What a collider is in the world right now.
enum class ColliderRole { None, CompoundChild, Static, Trigger, Wheel };

class PhysicsWorld;

struct ColliderRecord {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    std::uint64_t id = 0;          // registration order: keeps every iteration repeatable
    ColliderRole role = ColliderRole::None;
    BodyRecord* body = nullptr;    // owning body (compound child, wheel, trigger riding a body)
    bool dirty = true;             // role, owner or shape to be worked out again
    int childIndex = -1;           // in the body's compound
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static colliders and triggers
    // Mesh and height-field data the shapes point into.
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> fieldHeights;
    // Collider object pose the static object was built from (moved objects are followed).
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Pose of the collider object in the owning body's frame (triggers and wheels).
    Vector3 relPosition{0.0f};
    Quaternion relRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 shapeOffset{0.0f}; // shape centre relative to the collider object, world-scaled, object axes
};

struct BodyRecord {
    PhysicsWorld* world = nullptr;
    Rigidbody* rb = nullptr;
    std::uint64_t id = 0;
    bool dirty = true;             // compound to be rebuilt
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderRecord*> children; // compound children in order
    std::vector<ColliderRecord*> wheels;
    bool inWorld = false;
    // Centre of mass and inertia in the body frame (object rotation, unscaled metres).
    Vector3 comFrame{0.0f};
    Vector3 inertia{1.0f};
    // Settings last given to Bullet.
    float appliedMass = -1.0f;
    bool appliedKinematic = false;
    bool appliedFreeze = false;
    // Transform pose last written by the physics (a different value is a script's write).
    Vector3 writtenPosition{0.0f};
    Quaternion writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Poses at the end of the last two steps, for interpolated drawing.
    Vector3 previousPosition{0.0f}, currentPosition{0.0f};
    Quaternion previousRotation{1.0f, 0.0f, 0.0f, 0.0f}, currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The blended pose an interpolated body's transform shows between fixed steps.
    bool showingBlend = false;
    Vector3 shownPosition{0.0f};
    Quaternion shownRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Forces of this step: N, m/s², N·m, rad/s².
    Vector3 force{0.0f}, acceleration{0.0f}, torque{0.0f}, angularAcceleration{0.0f};
    // Kinematic travel over the step.
    bool hasMoveTarget = false, hasRotateTarget = false;
    Vector3 moveTarget{0.0f};
    Quaternion rotateTarget{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 stepStartPosition{0.0f};
    Quaternion stepStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Continuous collision: one sphere inside each of the body's shapes (compound child index,
    // centre in the child's frame) and where each, and the body, stood before this sub-step.
    struct SweepSphere {
        int child = 0;
        btVector3 centre{0, 0, 0};
        float radius = 0.0f;
        btVector3 from{0, 0, 0};
    };
    std::vector<SweepSphere> sweepSpheres;
    btVector3 sweepBodyFrom{0, 0, 0};
};

struct JointRecord {
    PhysicsWorld* world = nullptr;
    Joint* joint = nullptr;
    std::uint64_t id = 0;
    bool dirty = true;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* bodyA = nullptr;
    BodyRecord* bodyB = nullptr;
    // Spring joints are our own forces: anchors in the body frames (or world for B).
    bool isSpring = false;
    btVector3 springAnchorA{0, 0, 0}, springAnchorB{0, 0, 0};
};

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

    // Rigidbody services.
    void setCenterOfMass(BodyRecord& r, const Vector3& local);
    void setInertia(BodyRecord& r, const Vector3& inertia);
    void teleport(BodyRecord& r, const Vector3& position, const Quaternion& rotation);
    Vector3 objectPosition(const BodyRecord& r) const;
    Quaternion objectRotation(const BodyRecord& r) const;

    std::vector<Physics::DebugLine>& debugLines() { return debugLines_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    long long stepCount() const { return steps_; }

private:
    void markDirty(ColliderRecord& c);
    void rebuildBody(BodyRecord& r);
    void placeCollider(ColliderRecord& c);
    void detachCollider(ColliderRecord& c);
    void buildShape(ColliderRecord& c, bool forCompound);
    void removeBodyFromWorld(BodyRecord& r);
    void applySettings(BodyRecord& r);
    void buildJoint(JointRecord& j);
    void dropJoint(JointRecord& j);
    void beginStep(float seconds);
    void subStep(float h, int index, int count);
    void simulateWheels(BodyRecord& r, float h, bool record);
    bool suspendWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, WheelStep& out);
    void driveWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, const WheelStep& in);
    void updateSprungMasses(BodyRecord& r);
    // Continuous collision for fast bodies (continuous_collision.cpp).
    void measureSweepSphere(BodyRecord& r);
    void rememberSweepStarts();
    void sweepFastBodies();
    void applySpringJoint(JointRecord& j, float h);
    void endStep();
    void collectTriggerOverlaps();
    void deliverTriggerEvents();
    void exitPairsOf(ColliderRecord& c, bool notify);
    void followRider(ColliderRecord& c);
    BodyRecord* ownerOf(const Collider& c) const;
    ColliderRecord* colliderAt(const btCollisionObject* object, int childIndex) const;
    Vector3 bodyFrameOf(const BodyRecord& r, const Vector3& worldPoint) const;

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::uint64_t nextId_ = 1;
    bool structureDirty_ = false;
    std::map<std::uint64_t, std::unique_ptr<BodyRecord>> bodies_;
    std::map<std::uint64_t, std::unique_ptr<ColliderRecord>> colliders_;
    std::map<std::uint64_t, std::unique_ptr<JointRecord>> joints_;
    std::vector<ColliderRecord*> pending_; // to be placed at the next resolve
    std::vector<ColliderRecord*> fixed_;   // static colliders and static triggers (followed if moved)
    std::vector<ColliderRecord*> riders_;  // triggers riding a body

    // Trigger overlaps by (trigger id, other id): seen during this step / during the last.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<ColliderRecord*, ColliderRecord*>> overlapsNow_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<ColliderRecord*, ColliderRecord*>> overlaps_;

    std::vector<Physics::DebugLine> debugLines_;
    long long steps_ = 0;
};

// The physics world of the scene a component lives in (null for templates and detached objects).
PhysicsWorld* worldOf(const Component& c);

} // namespace detail
} // namespace platform
