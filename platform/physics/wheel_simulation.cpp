// The wheel collider's sub-step: ground ray, suspension, tyre slips and grip,
// wheel spin and the standstill hold, applied as impulses to the body. Part of
// PhysicsWorld; each wheel of a body runs in registration order, so a wheel sees
// the body velocity the wheels before it left.
#include "platform/physics/physics_world.h"

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::detail {

// What the suspension half of a wheel's sub-step leaves for the tyre half.
struct WheelStep {
    RaycastHit ground;
    Quaternion steered{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 forward{0.0f};
    float radius = 0.0f, travel = 0.0f, inertia = 0.0f, brakeTorque = 0.0f;
    float omega = 0.0f; // spin after this sub-step's motor torque
    float force = 0.0f; // suspension force, N
    float load = 0.0f;  // tyre load, N
    Vector3 normal{0.0f};
    btVector3 relApply{0, 0, 0}, relContact{0, 0, 0};
    btRigidBody* groundBody = nullptr;          // dynamic ground: takes the opposite impulses
    const btRigidBody* groundMotion = nullptr;  // any simulated ground body: moves the contact
    btVector3 gravityStep{0, 0, 0};
};

namespace {

// Slip-ratio floor: small while a torque acts (the tyre must answer to it at once), large
// otherwise so the ratio stays tame near rest.
constexpr float kMinSlipSpeedTorque = 0.1f;
constexpr float kMinSlipSpeedFree = 4.0f;
// Standstill: below this contact speed with no motor torque for longer than this, the
// contact is held in place.
constexpr float kStandstillSpeed = 0.2f;
constexpr float kStandstillSeconds = 1.0f;
// Share of the drift from the hold point taken back each sub-step.
constexpr float kHoldCorrection = 0.1f;
// Share of the sink below full compression taken back each sub-step, and its speed cap.
constexpr float kBottomCorrection = 0.2f;
constexpr float kBottomCorrectionSpeed = 2.0f;

float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// Inverse of the body's effective mass along `dir` at the offset `rel` from its centre of mass.
float inverseMassAlong(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
    const btVector3 rn = rel.cross(dir);
    return b.getInvMass() + (b.getInvInertiaTensorWorld() * rn * b.getAngularFactor()).dot(rn);
}

float clampMagnitude(float v, float limit) { return std::clamp(v, -limit, limit); }

// Velocity of the ground at `point`: zero unless the ground is a simulated body.
btVector3 groundVelocityAt(const btRigidBody* ground, const btVector3& point) {
    return ground ? ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// An impulse on the body at `relApply` (from its centre of mass), and the opposite one on a
// dynamic ground body at the contact point.
void applyContactImpulse(btRigidBody& body, const btVector3& relApply, btRigidBody* groundBody,
                         const btVector3& contactPoint, const btVector3& impulse) {
    body.applyImpulse(impulse, relApply);
    if (groundBody) groundBody->applyImpulse(-impulse, contactPoint - groundBody->getCenterOfMassPosition());
}

} // namespace

void PhysicsWorld::updateSprungMasses(BodyRecord& r) {
    // Each wheel carries the share of the mass that balances the body about its centre of
    // mass: w_i = M/N + q_i·g with q_i the wheel's offset from the wheels' mean in the body's
    // ground plane and g solving C·g = M·(c - mean), C = Σ q_i q_iᵀ (pseudo-inverse where the
    // wheels are in line). Two wheels in line give the lever rule.
    const size_t n = r.wheels.size();
    if (n == 0) return;
    const float mass = std::max(r.rb->mass, 0.0f);
    std::vector<Vector2> q(n);
    Vector2 mean(0.0f);
    for (size_t i = 0; i < n; ++i) {
        q[i] = Vector2(r.wheels[i]->relPosition.x, r.wheels[i]->relPosition.z);
        mean += q[i];
    }
    mean /= float(n);
    // Offsets are taken from the centre of mass (relPosition is centre-of-mass relative).
    const Vector2 c = Vector2(0.0f) - mean;
    float cxx = 0, cxz = 0, czz = 0;
    for (auto& p : q) {
        p -= mean;
        cxx += p.x * p.x;
        cxz += p.x * p.y;
        czz += p.y * p.y;
    }
    // Eigen-decomposition of the 2×2 covariance for the pseudo-inverse.
    const float tr = cxx + czz, det = cxx * czz - cxz * cxz;
    const float disc = std::sqrt(std::max(tr * tr * 0.25f - det, 0.0f));
    const float l1 = tr * 0.5f + disc, l2 = tr * 0.5f - disc;
    Vector2 e1 = std::abs(cxz) > 1e-9f ? Vector2(l1 - czz, cxz) : (cxx >= czz ? Vector2(1, 0) : Vector2(0, 1));
    e1 = glm::normalize(e1);
    const Vector2 e2(-e1.y, e1.x);
    const float eps = 1e-6f * std::max(tr, 1e-6f);
    Vector2 g(0.0f);
    const Vector2 rhs = mass * c;
    if (l1 > eps) g += e1 * (glm::dot(e1, rhs) / l1);
    if (l2 > eps) g += e2 * (glm::dot(e2, rhs) / l2);
    for (size_t i = 0; i < n; ++i) {
        auto* wheel = static_cast<WheelCollider*>(r.wheels[i]->collider);
        wheel->sprungMass_ = std::clamp(mass / float(n) + glm::dot(q[i], g), 0.0f, mass);
    }
}

// Ground and suspension. Every wheel of a body pushes before any tyre works out its
// slip, so one wheel's suspension push (which pitches the body) does not read as a slip at the
// other wheel's contact.
bool PhysicsWorld::suspendWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, WheelStep& out) {
    auto& wheel = *static_cast<WheelCollider*>(w.collider);
    btRigidBody& body = *r.body;
    const Rigidbody& rb = *r.rb;

    // Frame.
    const btTransform& pose = body.getWorldTransform();
    const Quaternion bodyRotation = fromBt(pose.getRotation());
    const Vector3 centre = fromBt(pose * toBt(w.relPosition));
    const Quaternion frame = glm::normalize(bodyRotation * w.relRotation);
    const Vector3 up = frame * kUp;
    const Quaternion steered = frame * glm::angleAxis(glm::radians(wheel.steerAngle), kUp);
    const Vector3 forward = steered * kForward;
    wheel.worldCenter_ = centre;
    wheel.worldRotation_ = frame;
    wheel.posed_ = true;

    const float radius = std::max(wheel.radius, 1e-3f);
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    const float inertia = std::max(0.5f * wheel.mass * radius * radius, 1e-4f);
    const float brakeTorque = std::max(wheel.brakeTorque, 0.0f);

    // Ground.
    RaycastHit ground;
    const float rayLength = travel + radius;
    const bool grounded = raycast(centre, -up, rayLength, ground, DefaultRaycastLayers, &body, false);
    if (record) {
        debugLines_.push_back({centre, centre - up * rayLength, Vector3(1, 1, 0)});
    }

    // Motor torque acts first; the tyre then answers to the spin it produced.
    float omega = wheel.angularVelocity_ + h / inertia * wheel.motorTorque;

    if (!grounded) {
        wheel.grounded_ = false;
        wheel.compression_ = 0.0f;
        wheel.previousCompression_ = 0.0f;
        wheel.hit_ = WheelHit{};
        wheel.standstillSeconds_ = 0.0f;
        wheel.anchored_ = false;
        const float brakeStep = h / inertia * brakeTorque;
        omega = std::abs(omega) <= brakeStep ? 0.0f : omega - sign(omega) * brakeStep;
        wheel.angularVelocity_ = omega / (1.0f + wheel.wheelDampingRate * h / inertia);
        wheel.spinAngle_ = std::fmod(wheel.spinAngle_ + wheel.angularVelocity_ * h, 2.0f * std::numbers::pi_v<float>);
        return false;
    }

    const float rawCompression = travel + radius - ground.distance;
    const float x = std::clamp(rawCompression, 0.0f, travel);
    const Vector3 n = ground.normal;
    const btVector3 nBt = toBt(n);
    const btVector3 com = body.getCenterOfMassPosition();
    // Forces act at the wheel's lowest point, raised by forceAppPointDistance.
    const Vector3 lowest = centre - up * (travel - x) - up * radius;
    const btVector3 relApply = toBt(lowest + up * wheel.forceAppPointDistance) - com;
    const btVector3 relContact = toBt(ground.point) - com;
    const btRigidBody* groundMotion = ground.rigidbody && ground.rigidbody->record_ && ground.rigidbody->record_->body
                                          ? ground.rigidbody->record_->body.get()
                                          : nullptr;
    btRigidBody* groundBody = groundMotion && !ground.rigidbody->isKinematic ? ground.rigidbody->record_->body.get()
                                                                             : nullptr;
    const btVector3 groundVelocity = groundVelocityAt(groundMotion, toBt(ground.point));
    auto applyImpulse = [&](const btVector3& impulse) {
        applyContactImpulse(body, relApply, groundBody, toBt(ground.point), impulse);
    };
    // Velocity the next Bullet step will add from gravity, so the wheel's impulses aim at the
    // velocity the body will actually move with.
    const btVector3 gravityStep = rb.useGravity ? btVector3(0, -Physics::gravityMagnitude * h, 0) : btVector3(0, 0, 0);

    // Suspension.
    const JointSpring& spring = wheel.suspensionSpring;
    // Just touched down: the wheel has no previous compression of its own, so the rate is the
    // body's approach speed along the suspension (not the jump from full extension).
    const float compressionRate = wheel.grounded_
        ? (x - wheel.previousCompression_) / h
        : -(body.getVelocityInLocalPoint(toBt(centre) - com) - groundVelocity).dot(toBt(up));
    float force = std::max(0.0f, wheel.sprungMass_ * Physics::gravityMagnitude + spring.spring * (x - travel * spring.targetPosition) +
                                     spring.damper * compressionRate);
    wheel.previousCompression_ = x;
    wheel.compression_ = x;
    applyImpulse(nBt * (force * h));
    // Bottomed out: stop any further compression and take back the sink. The stop looks one
    // sub-step ahead, so a wheel coming in fast is stopped at full compression instead of one
    // sub-step's travel beyond it.
    float bottomImpulse = 0.0f;
    {
        const float gap = travel - rawCompression;
        const float vn = (body.getVelocityInLocalPoint(relApply) + gravityStep - groundVelocity).dot(nBt);
        const float wanted = gap >= 0.0f ? -gap / h : std::min(kBottomCorrection * -gap / h, kBottomCorrectionSpeed);
        if (vn < wanted) {
            bottomImpulse = (wanted - vn) / inverseMassAlong(body, relApply, nBt);
            applyImpulse(nBt * bottomImpulse);
        }
    }
    const float load = force + bottomImpulse / h;

    out = WheelStep{ground, steered, forward, radius, travel, inertia, brakeTorque, omega, force, load,
                    n, relApply, relContact, groundBody, groundMotion, gravityStep};
    return true;
}

// Slips, grip, spin, standstill and the tyre impulse.
void PhysicsWorld::driveWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, const WheelStep& in) {
    auto& wheel = *static_cast<WheelCollider*>(w.collider);
    btRigidBody& body = *r.body;
    const RaycastHit& ground = in.ground;
    const Vector3 forward = in.forward, n = in.normal;
    const Quaternion steered = in.steered;
    const float radius = in.radius, inertia = in.inertia, brakeTorque = in.brakeTorque, force = in.force,
                load = in.load;
    float omega = in.omega;
    const btVector3 nBt = toBt(n), relApply = in.relApply, relContact = in.relContact, gravityStep = in.gravityStep;
    btRigidBody* groundBody = in.groundBody;
    // Read again: the other wheels' suspension impulses may have moved a dynamic ground since.
    const btVector3 groundVelocity = groundVelocityAt(in.groundMotion, toBt(ground.point));
    auto applyImpulse = [&](const btVector3& impulse) {
        applyContactImpulse(body, relApply, groundBody, toBt(ground.point), impulse);
    };

    // Slips, in the contact plane.
    Vector3 fc = forward - n * glm::dot(forward, n);
    if (glm::length(fc) < 1e-5f) fc = glm::cross(steered * kRight, n);
    fc = glm::normalize(fc);
    const Vector3 sc = glm::normalize(glm::cross(n, fc));
    const btVector3 fBt = toBt(fc), sBt = toBt(sc);
    const btVector3 v = body.getVelocityInLocalPoint(relContact) + gravityStep - groundVelocity;
    const float vLong = v.dot(fBt), vLat = v.dot(sBt);
    const bool torqueActs = wheel.motorTorque != 0.0f || brakeTorque > 0.0f;
    const float minSpeed = torqueActs ? kMinSlipSpeedTorque : kMinSlipSpeedFree;
    const float rimSpeed = omega * radius;
    const float forwardSlip = (rimSpeed - vLong) / std::max({std::abs(vLong), std::abs(rimSpeed), minSpeed});
    const float sidewaysSlip = std::atan(vLat / (std::abs(vLong) + 1.0f));

    // Grip, opposing the slip, inside the friction ellipse.
    float forceLong = sign(forwardSlip) * wheel.forwardFriction.evaluate(forwardSlip) * load;
    float forceLat = -sign(sidewaysSlip) * wheel.sidewaysFriction.evaluate(sidewaysSlip) * load;
    const float combined = std::hypot(forceLong, forceLat);
    const float limit = std::max(std::abs(forceLong), std::abs(forceLat));
    if (combined > limit && combined > 0.0f) {
        forceLong *= limit / combined;
        forceLat *= limit / combined;
    }

    // No overshoot: at most the impulse that brings each slip velocity to zero.
    const float wLong = inverseMassAlong(body, relApply, fBt);
    const float wLat = inverseMassAlong(body, relApply, sBt);
    float impulseLong = clampMagnitude(forceLong * h, std::abs(vLong - rimSpeed) / (wLong + radius * radius / inertia));
    float impulseLat = clampMagnitude(forceLat * h, std::abs(vLat) / wLat);

    // Wheel spin: the tyre's reaction, then the brake (locking when it would reverse the spin).
    const float brakeStep = h / inertia * brakeTorque;
    float spun = omega - radius * impulseLong / inertia;
    if (std::abs(spun) <= brakeStep) {
        // Locked: the wheel no longer gives way, so the whole slip is the body's.
        spun = 0.0f;
        impulseLong = clampMagnitude(forceLong * h, std::abs(vLong) / wLong);
    } else {
        spun -= sign(spun) * brakeStep;
    }

    // Standstill: hold the contact where it came to rest.
    const btVector3 vNow = body.getVelocityInLocalPoint(relContact) - groundVelocity;
    const float contactSpeed = (vNow - nBt * vNow.dot(nBt)).length();
    if (contactSpeed < kStandstillSpeed && wheel.motorTorque == 0.0f) {
        wheel.standstillSeconds_ += h;
    } else {
        wheel.standstillSeconds_ = 0.0f;
        wheel.anchored_ = false;
    }
    if (wheel.standstillSeconds_ > kStandstillSeconds) {
        if (!wheel.anchored_) {
            wheel.anchored_ = true;
            wheel.anchor_ = ground.point;
        }
        const Vector3 drift = wheel.anchor_ - ground.point;
        const float peak = std::max(wheel.sidewaysFriction.extremumValue, wheel.sidewaysFriction.asymptoteValue) *
                           wheel.sidewaysFriction.stiffness * load * h;
        impulseLat = clampMagnitude((kHoldCorrection * glm::dot(drift, sc) / h - vLat) / wLat, peak);
        if (brakeTorque > 0.0f) {
            const float peakLong = std::max(wheel.forwardFriction.extremumValue, wheel.forwardFriction.asymptoteValue) *
                                   wheel.forwardFriction.stiffness * load * h;
            impulseLong = clampMagnitude((kHoldCorrection * glm::dot(drift, fc) / h - vLong) / wLong, peakLong);
            spun = 0.0f;
        }
    } else {
        wheel.anchored_ = false;
    }

    // Apply.
    applyImpulse(fBt * impulseLong + sBt * impulseLat);
    wheel.angularVelocity_ = spun / (1.0f + wheel.wheelDampingRate * h / inertia);
    wheel.spinAngle_ = std::fmod(wheel.spinAngle_ + wheel.angularVelocity_ * h, 2.0f * std::numbers::pi_v<float>);

    wheel.grounded_ = true;
    wheel.hit_.point = ground.point;
    wheel.hit_.normal = n;
    wheel.hit_.forwardDir = fc;
    wheel.hit_.sidewaysDir = sc;
    wheel.hit_.force = force;
    wheel.hit_.forwardSlip = forwardSlip;
    wheel.hit_.sidewaysSlip = sidewaysSlip;
    wheel.hit_.collider = ground.collider;

    if (record) {
        const float scale = 1.0f / std::max(r.rb->mass * Physics::gravityMagnitude, 1.0f);
        const Vector3 p = ground.point;
        debugLines_.push_back({p, p + n * (force * scale), Vector3(0, 1, 0)});
        debugLines_.push_back({p, p + (fc * impulseLong + sc * impulseLat) * (scale / h), Vector3(0, 0.4f, 1)});
        debugLines_.push_back({p - sc * 0.05f, p + sc * 0.05f, Vector3(1, 0, 0)});
    }
}

void PhysicsWorld::simulateWheels(BodyRecord& r, float h, bool record) {
    // Kept between calls: no allocation per sub-step.
    static thread_local std::vector<WheelStep> steps;
    static thread_local std::vector<char> grounded;
    steps.resize(r.wheels.size());
    grounded.assign(r.wheels.size(), 0);
    for (size_t i = 0; i < r.wheels.size(); ++i) grounded[i] = suspendWheel(r, *r.wheels[i], h, record, steps[i]);
    for (size_t i = 0; i < r.wheels.size(); ++i) {
        if (grounded[i]) driveWheel(r, *r.wheels[i], h, record, steps[i]);
    }
}

} // namespace platform::detail
