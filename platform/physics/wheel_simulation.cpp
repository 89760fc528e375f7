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

// The tyre's slips at the contact, in the contact plane.
struct TyreSlip {
    Vector3 forwardDir{0.0f}, sidewaysDir{0.0f};
    btVector3 forwardBt{0, 0, 0}, sidewaysBt{0, 0, 0};
    float vLong = 0.0f, vLat = 0.0f; // contact velocity along each direction, m/s
    float forwardSlip = 0.0f, sidewaysSlip = 0.0f;
};

// What the tyre does this sub-step: its grip, the impulses it gives and the wheel spin after.
struct TyreImpulse {
    float forceLong = 0.0f, forceLat = 0.0f; // grip, N
    float wLong = 0.0f, wLat = 0.0f;         // inverse effective mass along each direction, 1/kg
    float impulseLong = 0.0f, impulseLat = 0.0f; // N·s
    float spun = 0.0f;                       // wheel spin after the tyre and the brake, rad/s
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
// Smallest wheel radius, m, and spin inertia, kg·m², a wheel is simulated with.
constexpr float kMinWheelRadius = 1e-3f;
constexpr float kMinWheelInertia = 1e-4f;
// Below this length, m (unit vectors), the heading lies along the ground normal: the
// contact's forward direction is taken from the wheel's right instead.
constexpr float kMinForwardInPlane = 1e-5f;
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
    return ground ? ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition())
                  : btVector3(0, 0, 0);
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
    Vector2 e1 =
        std::abs(cxz) > 1e-9f ? Vector2(l1 - czz, cxz) : (cxx >= czz ? Vector2(1, 0) : Vector2(0, 1));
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

namespace {

// The spin brake: a wheel spinning slower than one sub-step of brake torque can take stops.
float brakeSpin(float omega, float brakeStep) {
    return std::abs(omega) <= brakeStep ? 0.0f : omega - sign(omega) * brakeStep;
}

// Bottomed out: stop any further compression and take back the sink. The stop looks one
// sub-step ahead, so a wheel coming in fast is stopped at full compression instead of one
// sub-step's travel beyond it. Returns the impulse given along the normal, N·s.
float stopAtFullCompression(btRigidBody& body, const WheelStep& s, const btVector3& groundVelocity, float gap,
                            float h) {
    const btVector3 nBt = toBt(s.normal);
    const float vn = (body.getVelocityInLocalPoint(s.relApply) + s.gravityStep - groundVelocity).dot(nBt);
    const float wanted =
        gap >= 0.0f ? -gap / h : std::min(kBottomCorrection * -gap / h, kBottomCorrectionSpeed);
    if (!(vn < wanted)) return 0.0f;
    const float impulse = (wanted - vn) / inverseMassAlong(body, s.relApply, nBt);
    applyContactImpulse(body, s.relApply, s.groundBody, toBt(s.ground.point), nBt * impulse);
    return impulse;
}

TyreSlip tyreSlip(const btRigidBody& body, const WheelCollider& wheel, const WheelStep& s,
                  const btVector3& groundVelocity) {
    TyreSlip t;
    const Vector3 n = s.normal;
    Vector3 fc = s.forward - n * glm::dot(s.forward, n);
    if (glm::length(fc) < kMinForwardInPlane) fc = glm::cross(s.steered * kRight, n);
    t.forwardDir = glm::normalize(fc);
    t.sidewaysDir = glm::normalize(glm::cross(n, t.forwardDir));
    t.forwardBt = toBt(t.forwardDir);
    t.sidewaysBt = toBt(t.sidewaysDir);
    const btVector3 v = body.getVelocityInLocalPoint(s.relContact) + s.gravityStep - groundVelocity;
    t.vLong = v.dot(t.forwardBt);
    t.vLat = v.dot(t.sidewaysBt);
    const bool torqueActs = wheel.motorTorque != 0.0f || s.brakeTorque > 0.0f;
    const float minSpeed = torqueActs ? kMinSlipSpeedTorque : kMinSlipSpeedFree;
    const float rimSpeed = s.omega * s.radius;
    t.forwardSlip = (rimSpeed - t.vLong) / std::max({std::abs(t.vLong), std::abs(rimSpeed), minSpeed});
    t.sidewaysSlip = std::atan(t.vLat / (std::abs(t.vLong) + 1.0f));
    return t;
}

// Grip opposing the slips inside the friction ellipse, as impulses that never overshoot
// (at most what brings each slip velocity to zero), then the wheel spin: the tyre's
// reaction, then the brake, locking when it would reverse the spin.
TyreImpulse tyreImpulse(const btRigidBody& body, const WheelCollider& wheel, const WheelStep& s,
                        const TyreSlip& t, float h) {
    TyreImpulse i;
    i.forceLong = sign(t.forwardSlip) * wheel.forwardFriction.evaluate(t.forwardSlip) * s.load;
    i.forceLat = -sign(t.sidewaysSlip) * wheel.sidewaysFriction.evaluate(t.sidewaysSlip) * s.load;
    const float combined = std::hypot(i.forceLong, i.forceLat);
    const float limit = std::max(std::abs(i.forceLong), std::abs(i.forceLat));
    if (combined > limit && combined > 0.0f) {
        i.forceLong *= limit / combined;
        i.forceLat *= limit / combined;
    }

    const float rimSpeed = s.omega * s.radius;
    i.wLong = inverseMassAlong(body, s.relApply, t.forwardBt);
    i.wLat = inverseMassAlong(body, s.relApply, t.sidewaysBt);
    i.impulseLong = clampMagnitude(i.forceLong * h, std::abs(t.vLong - rimSpeed) /
                                                        (i.wLong + s.radius * s.radius / s.inertia));
    i.impulseLat = clampMagnitude(i.forceLat * h, std::abs(t.vLat) / i.wLat);

    const float brakeStep = h / s.inertia * s.brakeTorque;
    i.spun = s.omega - s.radius * i.impulseLong / s.inertia;
    if (std::abs(i.spun) <= brakeStep) {
        // Locked: the wheel no longer gives way, so the whole slip is the body's.
        i.spun = 0.0f;
        i.impulseLong = clampMagnitude(i.forceLong * h, std::abs(t.vLong) / i.wLong);
    } else {
        i.spun -= sign(i.spun) * brakeStep;
    }
    return i;
}

// The wheel's spin after the sub-step, with its bearing damping, and the drawn spin angle.
void turnWheel(float& angularVelocity, float& spinAngle, const WheelCollider& wheel, float spun, float h,
               float inertia) {
    angularVelocity = spun / (1.0f + wheel.wheelDampingRate * h / inertia);
    spinAngle = std::fmod(spinAngle + angularVelocity * h, 2.0f * std::numbers::pi_v<float>);
}

} // namespace

void PhysicsWorld::leaveGround(WheelCollider& wheel, float omega, float h, float inertia, float brakeTorque) {
    wheel.grounded_ = false;
    wheel.compression_ = 0.0f;
    wheel.previousCompression_ = 0.0f;
    wheel.hit_ = WheelHit{};
    wheel.standstillSeconds_ = 0.0f;
    wheel.anchored_ = false;
    turnWheel(wheel.angularVelocity_, wheel.spinAngle_, wheel, brakeSpin(omega, h / inertia * brakeTorque), h,
              inertia);
}

void PhysicsWorld::placeContact(const btRigidBody& body, const WheelCollider& wheel, const Vector3& centre,
                                const Vector3& up, float compression, WheelStep& s) {
    const btVector3 com = body.getCenterOfMassPosition();
    // Forces act at the wheel's lowest point, raised by forceAppPointDistance.
    const Vector3 lowest = centre - up * (s.travel - compression) - up * s.radius;
    s.relApply = toBt(lowest + up * wheel.forceAppPointDistance) - com;
    s.relContact = toBt(s.ground.point) - com;
    const Rigidbody* ground = s.ground.rigidbody;
    s.groundMotion =
        ground && ground->record_ && ground->record_->body ? ground->record_->body.get() : nullptr;
    s.groundBody = s.groundMotion && !ground->isKinematic ? ground->record_->body.get() : nullptr;
}

float PhysicsWorld::suspensionForce(const btRigidBody& body, const WheelCollider& wheel,
                                    const Vector3& centre, const Vector3& up, float compression, float travel,
                                    const btVector3& groundVelocity, float h) {
    const JointSpring& spring = wheel.suspensionSpring;
    // Just touched down: the wheel has no previous compression of its own, so the rate is the
    // body's approach speed along the suspension (not the jump from full extension).
    const btVector3 com = body.getCenterOfMassPosition();
    const float compressionRate =
        wheel.grounded_ ? (compression - wheel.previousCompression_) / h
                        : -(body.getVelocityInLocalPoint(toBt(centre) - com) - groundVelocity).dot(toBt(up));
    return std::max(0.0f, wheel.sprungMass_ * Physics::gravityMagnitude +
                              spring.spring * (compression - travel * spring.targetPosition) +
                              spring.damper * compressionRate);
}

// Ground and suspension. Every wheel of a body pushes before any tyre works out its
// slip, so one wheel's suspension push (which pitches the body) does not read as a slip at the
// other wheel's contact.
bool PhysicsWorld::suspendWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, WheelStep& out) {
    auto& wheel = *static_cast<WheelCollider*>(w.collider);
    btRigidBody& body = *r.body;

    // Frame.
    const btTransform& pose = body.getWorldTransform();
    const Quaternion bodyRotation = fromBt(pose.getRotation());
    const Vector3 centre = fromBt(pose * toBt(w.relPosition));
    const Quaternion frame = glm::normalize(bodyRotation * w.relRotation);
    const Vector3 up = frame * kUp;
    const Quaternion steered = frame * glm::angleAxis(glm::radians(wheel.steerAngle), kUp);
    wheel.worldCenter_ = centre;
    wheel.worldRotation_ = frame;
    wheel.posed_ = true;

    const float radius = std::max(wheel.radius, kMinWheelRadius);
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    const float inertia = std::max(0.5f * wheel.mass * radius * radius, kMinWheelInertia);
    const float brakeTorque = std::max(wheel.brakeTorque, 0.0f);

    // Ground.
    RaycastHit ground;
    const float rayLength = travel + radius;
    const bool grounded = wheelRay(r, centre, -up, rayLength, ground);
    if (record) {
        debugLines_.push_back({centre, centre - up * rayLength, Vector3(1, 1, 0)});
    }

    // Motor torque acts first; the tyre then answers to the spin it produced.
    const float omega = wheel.angularVelocity_ + h / inertia * wheel.motorTorque;
    if (!grounded) {
        leaveGround(wheel, omega, h, inertia, brakeTorque);
        return false;
    }

    out = WheelStep{};
    out.ground = ground;
    out.steered = steered;
    out.forward = steered * kForward;
    out.radius = radius;
    out.travel = travel;
    out.inertia = inertia;
    out.brakeTorque = brakeTorque;
    out.omega = omega;
    out.normal = ground.normal;
    const float rawCompression = travel + radius - ground.distance;
    const float x = std::clamp(rawCompression, 0.0f, travel);
    placeContact(body, wheel, centre, up, x, out);
    // Velocity the next Bullet step will add from gravity, so the wheel's impulses aim at the
    // velocity the body will actually move with.
    out.gravityStep = r.rb->useGravity ? btVector3(0, -Physics::gravityMagnitude * h, 0) : btVector3(0, 0, 0);
    const btVector3 groundVelocity = groundVelocityAt(out.groundMotion, toBt(ground.point));

    // Suspension.
    out.force = suspensionForce(body, wheel, centre, up, x, travel, groundVelocity, h);
    wheel.previousCompression_ = x;
    wheel.compression_ = x;
    applyContactImpulse(body, out.relApply, out.groundBody, toBt(ground.point),
                        toBt(out.normal) * (out.force * h));
    const float bottomImpulse = stopAtFullCompression(body, out, groundVelocity, travel - rawCompression, h);
    out.load = out.force + bottomImpulse / h;
    return true;
}

void PhysicsWorld::holdAtStandstill(WheelCollider& wheel, const btRigidBody& body, const WheelStep& s,
                                    const TyreSlip& t, const TyreImpulse& grip,
                                    const btVector3& groundVelocity, float h, TyreImpulse& out) {
    const btVector3 nBt = toBt(s.normal);
    const btVector3 vNow = body.getVelocityInLocalPoint(s.relContact) - groundVelocity;
    const float contactSpeed = (vNow - nBt * vNow.dot(nBt)).length();
    if (contactSpeed < kStandstillSpeed && wheel.motorTorque == 0.0f) {
        wheel.standstillSeconds_ += h;
    } else {
        wheel.standstillSeconds_ = 0.0f;
        wheel.anchored_ = false;
    }
    if (wheel.standstillSeconds_ <= kStandstillSeconds) {
        wheel.anchored_ = false;
        return;
    }
    if (!wheel.anchored_) {
        wheel.anchored_ = true;
        wheel.anchor_ = s.ground.point;
    }
    const Vector3 drift = wheel.anchor_ - s.ground.point;
    const float peak = std::max(wheel.sidewaysFriction.extremumValue, wheel.sidewaysFriction.asymptoteValue) *
                       wheel.sidewaysFriction.stiffness * s.load * h;
    out.impulseLat =
        clampMagnitude((kHoldCorrection * glm::dot(drift, t.sidewaysDir) / h - t.vLat) / grip.wLat, peak);
    if (s.brakeTorque > 0.0f) {
        const float peakLong =
            std::max(wheel.forwardFriction.extremumValue, wheel.forwardFriction.asymptoteValue) *
            wheel.forwardFriction.stiffness * s.load * h;
        out.impulseLong = clampMagnitude(
            (kHoldCorrection * glm::dot(drift, t.forwardDir) / h - t.vLong) / grip.wLong, peakLong);
        out.spun = 0.0f;
    }
}

void PhysicsWorld::recordContact(WheelCollider& wheel, const WheelStep& s, const TyreSlip& t) {
    wheel.grounded_ = true;
    wheel.hit_.point = s.ground.point;
    wheel.hit_.normal = s.normal;
    wheel.hit_.forwardDir = t.forwardDir;
    wheel.hit_.sidewaysDir = t.sidewaysDir;
    wheel.hit_.force = s.force;
    wheel.hit_.forwardSlip = t.forwardSlip;
    wheel.hit_.sidewaysSlip = t.sidewaysSlip;
    wheel.hit_.collider = s.ground.collider;
}

// Slips, grip, spin, standstill and the tyre impulse.
void PhysicsWorld::driveWheel(BodyRecord& r, ColliderRecord& w, float h, bool record, const WheelStep& in) {
    auto& wheel = *static_cast<WheelCollider*>(w.collider);
    btRigidBody& body = *r.body;
    // Read again: the other wheels' suspension impulses may have moved a dynamic ground since.
    const btVector3 groundVelocity = groundVelocityAt(in.groundMotion, toBt(in.ground.point));

    const TyreSlip slip = tyreSlip(body, wheel, in, groundVelocity);
    const TyreImpulse grip = tyreImpulse(body, wheel, in, slip, h);
    TyreImpulse given = grip;
    holdAtStandstill(wheel, body, in, slip, grip, groundVelocity, h, given);

    applyContactImpulse(body, in.relApply, in.groundBody, toBt(in.ground.point),
                        slip.forwardBt * given.impulseLong + slip.sidewaysBt * given.impulseLat);
    turnWheel(wheel.angularVelocity_, wheel.spinAngle_, wheel, given.spun, h, in.inertia);
    recordContact(wheel, in, slip);

    if (record) {
        const float scale = 1.0f / std::max(r.rb->mass * Physics::gravityMagnitude, 1.0f);
        const Vector3 p = in.ground.point, n = in.normal, fc = slip.forwardDir, sc = slip.sidewaysDir;
        debugLines_.push_back({p, p + n * (in.force * scale), Vector3(0, 1, 0)});
        debugLines_.push_back(
            {p, p + (fc * given.impulseLong + sc * given.impulseLat) * (scale / h), Vector3(0, 0.4f, 1)});
        debugLines_.push_back({p - sc * 0.05f, p + sc * 0.05f, Vector3(1, 0, 0)});
    }
}

void PhysicsWorld::simulateWheels(BodyRecord& r, float h, bool record) {
    // Kept between calls: no allocation per sub-step.
    static thread_local std::vector<WheelStep> steps;
    static thread_local std::vector<char> grounded;
    steps.resize(r.wheels.size());
    grounded.assign(r.wheels.size(), 0);
    for (size_t i = 0; i < r.wheels.size(); ++i)
        grounded[i] = suspendWheel(r, *r.wheels[i], h, record, steps[i]);
    for (size_t i = 0; i < r.wheels.size(); ++i) {
        if (grounded[i]) driveWheel(r, *r.wheels[i], h, record, steps[i]);
    }
}

} // namespace platform::detail
