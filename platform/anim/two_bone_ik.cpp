// Two-bone IK; see two_bone_ik.h.
#include "platform/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace platform {

Quaternion TwoBoneIK::fromTo(const Vector3& from, const Vector3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-8f || lt < 1e-8f) return identityRotation();
    const Vector3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return identityRotation();
    if (d < -0.999999f) {
        // Half a turn about any axis normal to a.
        Vector3 axis = glm::cross(a, kRight);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(a, kUp);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vector3 axis = glm::cross(a, b);
    return glm::normalize(Quaternion(1.0f + d, axis.x, axis.y, axis.z));
}

void TwoBoneIK::solve(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                      const Vector3& hint) {
    const Vector3 a = upper.position();
    const Vector3 b = lower.position();
    const Vector3 c = end.position();
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    if (l1 < 1e-6f || l2 < 1e-6f) return;

    Vector3 toTarget = target - a;
    float d = glm::length(toTarget);
    if (d < 1e-6f) return;
    const Vector3 n = toTarget / d;
    // A hair short of straight: a fully straight limb has no bend plane to keep.
    d = std::clamp(d, std::abs(l1 - l2) + 1e-4f, (l1 + l2) * 0.9999f);

    // Bend direction: the hint's offset normal to the reach line; failing that the limb's
    // current bend, failing that anything normal to the line.
    auto normalPart = [&](const Vector3& v) { return v - glm::dot(v, n) * n; };
    Vector3 m = normalPart(hint - a);
    if (glm::length(m) < 1e-5f) m = normalPart(b - a);
    if (glm::length(m) < 1e-5f) m = normalPart(glm::abs(n.y) < 0.9f ? kUp : kForward);
    m = glm::normalize(m);

    const float along = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
    const float out = std::sqrt(std::max(l1 * l1 - along * along, 0.0f));
    const Vector3 elbow = a + n * along + m * out;

    upper.setRotation(fromTo(b - a, elbow - a) * upper.rotation());
    const Vector3 b2 = lower.position();
    const Vector3 c2 = end.position();
    lower.setRotation(fromTo(c2 - b2, a + n * d - b2) * lower.rotation());
}

} // namespace platform
