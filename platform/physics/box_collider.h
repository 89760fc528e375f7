// BoxCollider: a box around `center` (local), `size` metres along the local axes.
#pragma once

#include "platform/physics/collider.h"
#include "platform/math/math_types.h"

namespace platform {

class BoxCollider : public Collider {
    VELOCORE_COMPONENT(BoxCollider)
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};
};

} // namespace platform
