// Rigidbody: makes an object a simulated body. Its own and its children's
// colliders (down to the next Rigidbody) form one compound shape. Mass in kg,
// velocities in m/s and rad/s (world), damping per second.
//
// Field writes take effect at the next physics step. A script write to the
// object's Transform (the restart) is noticed at the next step: the body is
// placed there, velocity kept, and interpolation starts afresh from there.
// A body without wheels sleeps once it has lain still (Bullet's rules) and wakes on a
// contact, a force, a velocity or a move. Without colliders the body has the inertia of a solid
// 0.5 m ball of its mass and its centre of mass at the object's origin.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/math_types.h"
#include "platform/physics/force_mode.h"

namespace platform {

namespace detail {
struct BodyRecord;
class PhysicsWorld;
} // namespace detail

enum class RigidbodyInterpolation { None, Interpolate };

// In files: "none" or "interpolate".
template <> struct FieldCodec<RigidbodyInterpolation> {
    static Json schema() { return {{"type", "enum"}, {"values", {"none", "interpolate"}}}; }
    static void read(const Json& j, RigidbodyInterpolation& v, LoadContext& ctx);
    static Json write(RigidbodyInterpolation v) { return v == RigidbodyInterpolation::None ? "none" : "interpolate"; }
    static void remap(RigidbodyInterpolation&, const RefRemap&) {}
};

class Rigidbody : public Component {
    VELOCORE_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    // A copy is a new body: same settings, nothing of the original's simulation state.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1.0f;               // kg
    float drag = 0.0f;               // per second: v *= max(0, 1 - drag·h) each sub-step
    float angularDrag = 0.05f;       // per second, same rule for the spin
    float maxAngularVelocity = 7.0f; // rad/s, spin clamped to it every sub-step
    bool useGravity = true;
    bool isKinematic = false;        // moved only by MovePosition/MoveRotation or its Transform
    bool freezeRotation = false;     // physics never turns it
    // Interpolate: between fixed steps the Transform shows the pose blended between the
    // last two physics poses (what the renderer and LateUpdate see); inside FixedUpdate
    // it reads the physics pose.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    // Asleep: lying still, not simulated until something touches or pushes it.
    bool IsSleeping() const;
    Vector3 velocity() const;
    // The hardest knock of the last fixed step: the largest total contact impulse the body
    // took from its contacts in one sub-step (N·s; 0 with no contact), and where its
    // strongest contact point was (world). Divided by the mass it is the speed the knock took.
    float contactImpulse() const;
    Vector3 contactPoint() const;
    void setVelocity(Vector3 v);
    Vector3 angularVelocity() const; // rad/s, world
    void setAngularVelocity(Vector3 w);

    // Local point. Writing it shifts the compound shape; the object does not move.
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    // Diagonal, local, kg·m². Once written it stays as written when the centre of mass moves.
    Vector3 inertiaTensor() const;
    void setInertiaTensor(Vector3 diagonal);
    Vector3 worldCenterOfMass() const;
    // Velocity of the body at a world point (m/s).
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

    // Kinematic bodies travel there over the next physics step; others are placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    friend struct detail::BodyRecord;

    detail::BodyRecord* record_ = nullptr; // owned by the scene's physics world

    // Kept here while the body is not in a world, handed over when it joins.
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    bool centerOfMassWritten_ = false;
    Vector3 centerOfMass_{0.0f};
    bool inertiaWritten_ = false;
    Vector3 inertia_{1.0f};
};

} // namespace platform
