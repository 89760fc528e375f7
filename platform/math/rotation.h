// Rotations with the engine's Euler convention: a rotation built from Euler
// angles (degrees) applies z (roll), then x (pitch), then y (yaw); read back,
// each angle lies in [0, 360).
#pragma once

#include "platform/math/math_types.h"

namespace platform::Rotation {

Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

// Euler angles in degrees, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);

// Rotation whose forward (+z) points along `forward` and whose up is as close to `up`
// as possible. A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

Quaternion AngleAxis(float degrees, const Vector3& axis);

} // namespace platform::Rotation
