// RaycastHit: the first thing a Physics::Raycast met.
#pragma once

#include "platform/math/math_types.h"

namespace platform {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;          // metres from the ray origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // null for a static collider
};

} // namespace platform
