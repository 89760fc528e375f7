// CharacterJoint: a ball-and-socket joint with a twist limit about `axis` and
// swing limits about `swingAxis` (swing1) and the axis normal to both (swing2),
// for ragdoll limbs. Anchor and axes in the joint object's local space; limits
// in degrees. With no connected body the joint holds on to the world.
#pragma once

#include "platform/physics/joint.h"

namespace platform {

class CharacterJoint : public Joint {
    VELOCORE_COMPONENT(CharacterJoint)
public:
    Vector3 axis{1.0f, 0.0f, 0.0f};
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
};

} // namespace platform
