// The records PhysicsWorld keeps for each registered Rigidbody, Collider and Joint:
// what Bullet holds for the component and the state carried between steps. Internal
// to platform/physics; every PhysicsWorld source file works on them.
#pragma once

#include "platform/math/math_types.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct btDbvtNode;

namespace platform {

class Collider;
class Joint;
class Rigidbody;

namespace detail {

class PhysicsWorld;
struct BodyRecord;
struct StaticGroup;

// What a collider is in the world right now.
enum class ColliderRole { None, CompoundChild, Static, Trigger, Wheel };

struct ColliderRecord {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    std::uint64_t id = 0;          // registration order: keeps every iteration repeatable
    ColliderRole role = ColliderRole::None;
    BodyRecord* body = nullptr;    // owning body (compound child, wheel, trigger riding a body)
    bool dirty = true;             // role, owner or shape to be worked out again
    int childIndex = -1;           // in the body's compound
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static mesh and terrain colliders, and triggers
    StaticGroup* group = nullptr;  // static primitives: the merged object they are a child of (childIndex)
    // Mesh and height-field data the shapes point into.
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> fieldHeights;
    // Collider object pose the static object was built from (moved objects are followed).
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t lastStamp = 0; // the transform's pose stamp when the pose above was read
    // Pose of the collider object in the owning body's frame (triggers and wheels).
    Vector3 relPosition{0.0f};
    Quaternion relRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 shapeOffset{0.0f}; // shape centre relative to the collider object, world-scaled, object axes
};

// The static primitives (boxes, spheres, capsules) of one surface material and one
// 64 m square of ground, merged into one collision object: Bullet walks every object
// of the world several times a sub-step, and every child of a compound a body
// touches, so a level's thousands of posts and barriers cost as a few dozen small groups.
struct StaticGroup {
    static constexpr int kTag = 0x57a7; // the object's user index (its user pointer is the group)
    static constexpr float kCell = 64.0f; // metres
    float friction = 0.0f, restitution = 0.0f;
    int cellX = 0, cellZ = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    std::vector<ColliderRecord*> members; // by child index
    bool inWorld = false;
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
    // The hardest knock of this step: the largest total contact impulse (N·s) the body
    // took in one sub-step, and where its strongest point was.
    float contactImpulse = 0.0f;
    Vector3 contactPoint{0.0f};
    // This sub-step's knocks while they are gathered: the total impulse, its strongest point.
    float knockTotal = 0.0f, knockStrongest = 0.0f;
    btVector3 knockAt{0, 0, 0};
    bool knockListed = false;
    // Asleep when the step began (nothing pushed it): its contacts stay as they are until it wakes.
    bool asleepAtStepStart = false;
    // This step pushes it (a force, torque or acceleration to spread over the sub-steps).
    bool pushed = false;
    // Lying still: asleep all through the last step, which left it where it was, and nothing
    // around it has changed since (no island built, no manifold made or let go, no object
    // come or gone). Until something stirs it the step's loops pass it by: Bullet neither moves
    // it nor tests its contacts, so its knock and its sweep starts stay what they were.
    bool still = false;
    std::uint64_t stillStamp = 0; // its transform's pose stamp when it was laid still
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
    // The Bullet pose the last step's end wrote to the transform. A body asleep that still
    // stands exactly there (asleep bodies may be woken and put back within a step), whose
    // last two poses are the same and that no script moved, is left alone at the step's end.
    btTransform endPose = btTransform::getIdentity();
    btVector3 sweepBodyFrom{0, 0, 0};
    btTransform sweepFromPose = btTransform::getIdentity();
    bool sweepStartsPending = false; // asleep before the sub-step: the spheres' starts not yet worked out
    // Wheel rays: the static objects (and bodies asleep) whose bounds meet a box that every wheel ray of this
    // step is expected to stay inside, in the order the broadphase's own ray walk meets them;
    // found once at the step's start. A ray leaving the box, another body coming near, or a
    // change of the world's objects sends the rays back through the whole broadphase.
    std::vector<const btCollisionObject*> rayCandidates;
    std::vector<const btCollisionObject*> raySleepers; // the candidates that are bodies asleep
    // The leaves of merged groups' trees that meet the box: candidate i's are
    // rayLeaves[rayLeafRanges[i].first, rayLeafRanges[i].second).
    std::vector<const btDbvtNode*> rayLeaves;
    std::vector<std::pair<int, int>> rayLeafRanges;
    btVector3 rayBoxMin{0, 0, 0}, rayBoxMax{0, 0, 0};
    std::uint64_t rayCandidatesVersion = 0; // the world's structure version they belong to; 0: none
    // Any other ray inside the box (a script's, between steps) meets these, in the same walk
    // order: the candidates, this body itself and the triggers, each with its index among the
    // candidates or one of the marks below. Used while nothing else that moves has come into
    // the box.
    static constexpr int kNearStill = -1;  // a trigger of the level's own
    static constexpr int kNearMoving = -2; // the body itself, a trigger riding a body
    std::vector<std::pair<const btCollisionObject*, int>> rayNear;
    // Moves on whenever a step finds other candidates or leaves than the step before.
    std::uint64_t rayListGeneration = 0;
    // A body at rest casts the same few rays over and over (it rocks between a handful of
    // poses, bit for bit): the last answers, each kept while the same candidates stand still.
    struct WheelRayAnswer {
        btVector3 from{0, 0, 0}, to{0, 0, 0};
        std::uint64_t listGeneration = 0, staticMoves = 0, layerChanges = 0;
        int mask = 0;
        const btCollisionObject* ignore = nullptr;
        bool hitTriggers = false;
        ColliderRecord* collider = nullptr; // null: nothing hit
        btScalar fraction = 1.0f;
        btVector3 normal{0, 0, 0};
    };
    std::array<WheelRayAnswer, 16> rayAnswers;
    std::size_t nextRayAnswer = 0;
    // The same for the other rays through rayNear that cross nothing that moves.
    std::array<WheelRayAnswer, 8> nearAnswers;
    std::size_t nextNearAnswer = 0;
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

} // namespace detail
} // namespace platform
