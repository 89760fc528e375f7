// Rigidbody: the component side of a simulated body. While the body is in a
// world its state lives in Bullet; before that (or without a world) the
// component keeps it and hands it over when the body is built.
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/core/field_codecs.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace platform {

// Lets scripts read, steer and push a rigid body, whether or not Bullet has built it yet. Motion
// is read from the Bullet body when record_ has one, and otherwise from values kept in the
// component. Continuous forces and move targets wait in the record for the next fixed step, while
// impulses and velocity changes act at once. Enabling joins the object's world; disabling or
// destruction leaves it. Once a centre of mass or inertia is set, its getter returns that value
// instead of the world's.
VELOCORE_REGISTER(Rigidbody)
void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass, ValueRange{0.0, 1e6, true}).unit("kg"); // kilograms
    t.field("drag", &Rigidbody::drag).unit("1/s");
    t.field("angularDrag", &Rigidbody::angularDrag).unit("1/s");
    t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity).unit("rad/s");
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezeRotation", &Rigidbody::freezeRotation);
    t.field("interpolation", &Rigidbody::interpolation);
    t.property<Vector3>("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass).unit("m");
    t.property<Vector3>("inertiaTensor", &Rigidbody::inertiaTensor, &Rigidbody::setInertiaTensor).unit("kg*m^2");
}

void FieldCodec<RigidbodyInterpolation>::read(const Json& j, RigidbodyInterpolation& v, LoadContext& ctx) {
    // The match is exact and case-sensitive; anything else, including a non-string, is reported
    // and leaves v unchanged.
    if (j.is_string() && j.get<std::string>() == "none") v = RigidbodyInterpolation::None;
    else if (j.is_string() && j.get<std::string>() == "interpolate") v = RigidbodyInterpolation::Interpolate;
    else ctx.fail("expected \"none\" or \"interpolate\"");
}

namespace {
// Null both without a record and while the record has no built body, so callers need one test for
// the two cases.
btRigidBody* bulletBody(detail::BodyRecord* r) { return r ? r->body.get() : nullptr; }
// The body about to be pushed or given a velocity: a sleeping one wakes first.
btRigidBody* wokenBody(detail::BodyRecord* r) {
    btRigidBody* b = bulletBody(r);
    // Passing true also wakes static and kinematic bodies, which Bullet's activate otherwise
    // skips.
    if (b) b->activate(true);
    return b;
}
} // namespace

// Settings and written mass properties are copied, but record_ and the velocities are not: the
// record belongs to the original, and the copy must join a world itself.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass(other.mass), drag(other.drag), angularDrag(other.angularDrag),
      maxAngularVelocity(other.maxAngularVelocity), useGravity(other.useGravity), isKinematic(other.isKinematic),
      freezeRotation(other.freezeRotation), interpolation(other.interpolation),
      centerOfMassWritten_(other.centerOfMassWritten_), centerOfMass_(other.centerOfMass_),
      inertiaWritten_(other.inertiaWritten_), inertia_(other.inertia_) {}

Rigidbody::~Rigidbody() {
    // The world's record points back to this component, so it must go before the component does.
    if (record_) record_->world->removeBody(*this);
}

void Rigidbody::OnEnable() {
    if (detail::PhysicsWorld* w = detail::worldOf(*this)) w->addBody(*this);
}

void Rigidbody::OnDisable() {
    if (record_) record_->world->removeBody(*this);
}

float Rigidbody::contactImpulse() const { return record_ ? record_->contactImpulse : 0.0f; }
Vector3 Rigidbody::contactPoint() const { return record_ ? record_->contactPoint : Vector3(0.0f); }

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = bulletBody(record_)) return detail::fromBt(b->getLinearVelocity());
    return velocity_;
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = bulletBody(record_);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::setVelocity(Vector3 v) {
    velocity_ = v;
    // A kinematic body is woken but keeps its Bullet velocity, which each sub-step works out from
    // its travel.
    if (btRigidBody* b = wokenBody(record_); b && !isKinematic) b->setLinearVelocity(detail::toBt(v));
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = bulletBody(record_)) return detail::fromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (btRigidBody* b = wokenBody(record_); b && !isKinematic) {
        // The angular factor removes spin about axes Bullet holds fixed.
        b->setAngularVelocity(detail::toBt(w) * b->getAngularFactor());
    }
}

Vector3 Rigidbody::centerOfMass() const {
    if (centerOfMassWritten_) return centerOfMass_;
    if (record_) {
        record_->world->resolve();
        if (record_->body) {
            Vector3 scale(1.0f);
            for (const Transform* t = &transform(); t; t = t->parent()) scale *= t->localScale();
            // comFrame is in metres along the body's axes with scale already applied, so dividing
            // gives local units: 1 m at scale 2 reads as 0.5. The floor avoids dividing by a zero
            // scale.
            return record_->comFrame / glm::max(glm::abs(scale), Vector3(1e-6f));
        }
    }
    return centerOfMass_;
}

void Rigidbody::setCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    centerOfMassWritten_ = true;
    if (record_) record_->world->setCenterOfMass(*record_, local);
}

Vector3 Rigidbody::inertiaTensor() const {
    if (inertiaWritten_) return inertia_;
    if (record_) {
        record_->world->resolve();
        if (record_->body) return record_->inertia;
    }
    return inertia_;
}

void Rigidbody::setInertiaTensor(Vector3 diagonal) {
    inertia_ = diagonal;
    inertiaWritten_ = true;
    if (record_) record_->world->setInertia(*record_, diagonal);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = bulletBody(record_)) return detail::fromBt(b->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass());
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (btRigidBody* b = bulletBody(record_)) {
        return detail::fromBt(b->getVelocityInLocalPoint(detail::toBt(worldPoint) - b->getCenterOfMassPosition()));
    }
    // Same sum as Bullet's: spin (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    const float m = std::max(mass, 1e-6f);
    btRigidBody* b = wokenBody(record_);
    switch (mode) {
    case ForceMode::Force:
        // Summed until the step spreads it over its sub-steps and endStep clears it: 10 N on 2 kg
        // for 0.02 s adds 0.1 m/s. Without a record it is dropped.
        if (record_) record_->force += force;
        break;
    case ForceMode::Acceleration:
        if (record_) record_->acceleration += force;
        break;
    case ForceMode::Impulse:
        if (b) b->setLinearVelocity(b->getLinearVelocity() + detail::toBt(force) * b->getInvMass());
        else velocity_ += force / m;
        break;
    case ForceMode::VelocityChange:
        if (b) b->setLinearVelocity(b->getLinearVelocity() + detail::toBt(force));
        else velocity_ += force;
        break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic || freezeRotation) return;
    btRigidBody* b = wokenBody(record_);
    switch (mode) {
    case ForceMode::Force:
        if (record_) record_->torque += torque;
        break;
    case ForceMode::Acceleration:
        if (record_) record_->angularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        if (b) {
            // The world-space inverse inertia depends on the current rotation, so it is refreshed
            // before use.
            b->updateInertiaTensor();
            b->setAngularVelocity(b->getAngularVelocity() + b->getInvInertiaTensorWorld() * detail::toBt(torque));
        } else {
            const Vector3 i = inertiaTensor();
            const Quaternion q = transform().rotation();
            // The inertia is a diagonal in the body's axes, so the torque is turned into them,
            // divided per axis, then turned back.
            const Vector3 local = glm::inverse(q) * torque;
            angularVelocity_ += q * (local / glm::max(i, Vector3(1e-6f)));
        }
        break;
    case ForceMode::VelocityChange:
        if (b) b->setAngularVelocity(b->getAngularVelocity() + detail::toBt(torque));
        else angularVelocity_ += torque;
        break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (isKinematic) return;
    // Mass-free modes at a point act as their mass-scaled counterparts.
    if (mode == ForceMode::Acceleration) mode = ForceMode::Force, force *= mass;
    // A change of 2 m/s on 3 kg becomes an impulse of 6, which gives AddTorque a properly scaled
    // lever-arm torque.
    if (mode == ForceMode::VelocityChange) mode = ForceMode::Impulse, force *= mass;
    AddForce(force, mode);
    // A point at the centre of mass gives no torque; the further the line of force passes from it,
    // the more spin.
    AddTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (record_) {
        wokenBody(record_);
        // The step consumes the target: a dynamic body is teleported at its start, a kinematic one
        // travels there in equal shares, a quarter per sub-step with four. A later call before the
        // step replaces the target.
        record_->hasMoveTarget = true;
        record_->moveTarget = position;
    } else {
        transform().setPosition(position);
    }
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (record_) {
        wokenBody(record_);
        record_->hasRotateTarget = true;
        // Normalised because the step blends and composes it as a unit rotation. Without a
        // position target, the body keeps its starting position as the goal.
        record_->rotateTarget = glm::normalize(rotation);
    } else {
        transform().setRotation(rotation);
    }
}

} // namespace platform
