// Euler conventions and look rotations; see rotation.h.
#include "platform/math/rotation.h"

#include "platform/math/mathf.h"

#include <algorithm>
#include <cmath>

namespace platform::Rotation {

Quaternion Euler(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vector3 ToEuler(const Quaternion& qIn) {
    // Work in double on the matrix of R = Ry * Rx * Rz:
    // m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x, m10 = cos x sin z, m11 = cos x cos z.
    const glm::dquat q = glm::normalize(glm::dquat(qIn.w, qIn.x, qIn.y, qIn.z));
    const glm::dmat3 m = glm::mat3_cast(q); // column-major: m[col][row]
    auto at = [&](int row, int col) { return m[col][row]; };
    const double sx = std::clamp(-at(1, 2), -1.0, 1.0);
    double x = std::asin(sx);
    double y = 0.0;
    double z = 0.0;
    if (std::fabs(sx) < 0.9999999) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0;
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return Vector3(Mathf::WrapAngle360(x * toDeg), Mathf::WrapAngle360(y * toDeg),
                   Mathf::WrapAngle360(z * toDeg));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return identityRotation();
    const Vector3 f = forward / len;
    Vector3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-6f) {
        // Up parallel to forward: pick any right that is perpendicular.
        right = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
    }
    right = glm::normalize(right);
    const Vector3 u = glm::cross(f, right);
    glm::mat3 basis(right, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

} // namespace platform::Rotation
