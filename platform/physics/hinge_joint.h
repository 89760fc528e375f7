// HingeJoint: turns about `axis` through `anchor` (local to the joint object),
// optionally between minLimit and maxLimit degrees. With no connected body the
// hinge holds on to the world.
#pragma once

#include "platform/physics/joint.h"

namespace platform {

class HingeJoint : public Joint {
    VELOCORE_COMPONENT(HingeJoint)
public:
    Vector3 axis{1.0f, 0.0f, 0.0f};
    bool useLimits = false;
    float minLimit = 0.0f; // degrees
    float maxLimit = 0.0f; // degrees
};

} // namespace platform
