// WheelCollider: a ray-cast wheel on a child object of a Rigidbody. It has no
// shape: each physics sub-step it finds the ground with a ray along the
// object's down axis and pushes the body with suspension and tyre forces.
// Units: kg, m, N/m, N·s/m, N·m, degrees (steer, positive to the right).
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/joint_spring.h"
#include "platform/physics/wheel_friction_curve.h"
#include "platform/physics/wheel_hit.h"
#include "platform/math/math_types.h"

namespace platform {

class WheelCollider : public Collider {
    VELOCORE_COMPONENT(WheelCollider)
public:
    WheelCollider() = default;
    WheelCollider(const WheelCollider& other);

    float mass = 20.0f;                 // kg; wheel inertia ½·mass·radius²
    float radius = 0.5f;                // m
    float wheelDampingRate = 0.25f;     // N·m·s of spin damping
    float suspensionDistance = 0.3f;    // m of travel below `center`
    float forceAppPointDistance = 0.0f; // m up the suspension from the wheel's lowest point
    Vector3 center{0.0f};               // wheel centre at full compression, local
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;           // N·m, stays until written again
    float brakeTorque = 0.0f;           // N·m, >= 0
    float steerAngle = 0.0f;            // degrees about the object's up axis, positive to the right

    // Signed spin, revolutions per minute.
    float rpm() const;
    bool isGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    // Wheel centre at the current suspension position, turned by steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The part of the body's mass this wheel carries, kg.
    float sprungMass() const;

    // Suspension compression, m (0 = fully extended).
    float compression() const { return compression_; }

private:
    friend class detail::PhysicsWorld;

    // Simulation state, advanced by the physics world every sub-step.
    float angularVelocity_ = 0.0f; // rad/s, positive rolling forward
    float spinAngle_ = 0.0f;       // radians, wrapped
    float compression_ = 0.0f;
    float previousCompression_ = 0.0f;
    float sprungMass_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
    float standstillSeconds_ = 0.0f;
    bool anchored_ = false;
    Vector3 anchor_{0.0f};
    // Wheel centre at full compression and the suspension frame, world, at the last sub-step.
    Vector3 worldCenter_{0.0f};
    Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool posed_ = false;
};

} // namespace platform
