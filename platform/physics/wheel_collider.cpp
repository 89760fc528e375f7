// WheelCollider: registration and the read-only state the physics world keeps
// up to date (wheel_simulation.cpp).
#include "platform/physics/wheel_collider.h"

#include "platform/core/field_codecs.h"
#include "platform/core/transform.h"

#include <numbers>

namespace platform {

// Exposes the wheel's settings to reflection and answers queries from private state that the
// simulation writes. In each sub-step suspendWheel stores the pose and compression, then
// driveWheel stores spin and contact for a grounded wheel, so the getters report the last
// sub-step. That runtime state is not registered as fields.
VELOCORE_REGISTER(WheelCollider)
void WheelCollider::reflect(TypeBuilder<WheelCollider>& t) {
    reflectBase(t);
    t.field("mass", &WheelCollider::mass).unit("kg");
    t.field("radius", &WheelCollider::radius).unit("m");
    t.field("wheelDampingRate", &WheelCollider::wheelDampingRate).unit("N*m*s");
    t.field("suspensionDistance", &WheelCollider::suspensionDistance).unit("m");
    t.field("forceAppPointDistance", &WheelCollider::forceAppPointDistance).unit("m");
    t.field("center", &WheelCollider::center).unit("m");
    t.field("suspensionSpring", &WheelCollider::suspensionSpring);
    t.field("forwardFriction", &WheelCollider::forwardFriction);
    t.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    t.field("motorTorque", &WheelCollider::motorTorque).unit("N*m");
    t.field("brakeTorque", &WheelCollider::brakeTorque).unit("N*m");
    t.field("steerAngle", &WheelCollider::steerAngle).unit("deg");
}

// A copy keeps the settings and starts at rest.
WheelCollider::WheelCollider(const WheelCollider& other)
    : Collider(other), mass(other.mass), radius(other.radius), wheelDampingRate(other.wheelDampingRate),
      suspensionDistance(other.suspensionDistance), forceAppPointDistance(other.forceAppPointDistance),
      center(other.center), suspensionSpring(other.suspensionSpring), forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction), motorTorque(other.motorTorque), brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle) {}

// One turn is 2π radians, so 10 rad/s reads as about 95.5 rpm; the sign is kept.
float WheelCollider::rpm() const { return angularVelocity_ * 60.0f / (2.0f * std::numbers::pi_v<float>); }

bool WheelCollider::isGrounded() const { return grounded_; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // In the air the caller's `hit` is left untouched, so its contents mean nothing unless this
    // returns true.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Vector3 top;
    Quaternion frame;
    // Until suspendWheel has run once there is no stored pose, so the live transform stands in.
    if (posed_) {
        top = worldCenter_;
        frame = worldRotation_;
    } else {
        top = transform().TransformPoint(center);
        frame = transform().rotation();
    }
    // `top` is the centre at full compression; the wheel hangs below it by the unused travel, e.g.
    // 0.3 - 0.1 = 0.2 m.
    position = top - frame * kUp * (suspensionDistance - compression_);
    // Spin applies first, about the wheel's own axle, then steer turns that axle; swapped, the
    // steering axis would tumble with the spin.
    rotation = frame * glm::angleAxis(glm::radians(steerAngle), kUp) * glm::angleAxis(spinAngle_, kRight);
}

// Zero until updateSprungMasses shares out the body's mass; four symmetric wheels under 1200 kg
// get 300 each.
float WheelCollider::sprungMass() const { return sprungMass_; }

} // namespace platform
