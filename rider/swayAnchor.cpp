// The sway proxy's anchor; see swayAnchor.h.
#include "rider/swayAnchor.h"

#include <cmath>

using namespace platform;

VELOCORE_REGISTER(swayAnchor)

void swayAnchor::reflect(TypeBuilder<swayAnchor>& t) { t.field("bike", &swayAnchor::bike); }

// Takes the anchor's pose relative to the bike once. Without a bike placed_ stays false and
// FixedUpdate never moves the anchor.
void swayAnchor::Start() {
    if (!bike) return;
    const Transform& b = bike->transform();
    const Transform& self = transform();
    localPosition_ = b.InverseTransformPoint(self.position());
    localRotation_ = glm::normalize(glm::inverse(b.rotation()) * self.rotation());
    placed_ = true;
}

void swayAnchor::FixedUpdate() {
    auto* own = GetComponent<Rigidbody>();
    if (!placed_ || !bike || !own) return;
    const Transform& b = bike->transform();
    const float h = Time::fixedDeltaTime();
    const Vector3 at = b.TransformPoint(localPosition_);
    // The bike moves during the step the anchor travels in: lead it by one step.
    const Vector3 spin = bike->angularVelocity();
    const float angle = glm::length(spin) * h;
    Quaternion turn(1.0f, 0.0f, 0.0f, 0.0f);
    // With almost no spin there is no axis to normalise, so the turn stays the identity.
    if (angle > 1e-6f) turn = glm::angleAxis(angle, glm::normalize(spin));
    own->MovePosition(at + bike->GetPointVelocity(at) * h);
    // The spin is in world space, so its turn multiplies from the left, before the bike's own
    // rotation.
    own->MoveRotation(glm::normalize(turn * b.rotation() * localRotation_));
}
