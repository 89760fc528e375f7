// SphereCollider: a sphere of `radius` metres around `center` (local).
#pragma once

#include "platform/physics/collider.h"
#include "platform/math/math_types.h"

namespace platform {

class SphereCollider : public Collider {
    VELOCORE_COMPONENT(SphereCollider)
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
};

} // namespace platform
