// CapsuleCollider: a capsule around `center` (local) along local axis
// `direction` (0 = x, 1 = y, 2 = z); `height` metres end to end, caps included.
#pragma once

#include "platform/physics/collider.h"
#include "platform/math/math_types.h"

namespace platform {

class CapsuleCollider : public Collider {
    VELOCORE_COMPONENT(CapsuleCollider)
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

} // namespace platform
