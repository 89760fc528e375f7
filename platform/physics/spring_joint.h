// SpringJoint: pulls `anchor` (local to the joint object) towards
// `connectedAnchor` (local to the connected body, or world with none) when
// their distance leaves [minDistance, maxDistance]. spring N/m, damper N·s/m.
#pragma once

#include "platform/physics/joint.h"

namespace platform {

class SpringJoint : public Joint {
    VELOCORE_COMPONENT(SpringJoint)
public:
    Vector3 connectedAnchor{0.0f};
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f; // m
    float maxDistance = 0.0f; // m
};

} // namespace platform
