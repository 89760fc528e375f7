// swayAnchor: a kinematic body that rides with the bike, so the rider's sway proxy
// can hang from it on joints without its reaction forces ever reaching the bike.
// Each fixed step it is moved to where its spot on the bike will be at the end of
// that step (the bike's pose carried forward by its velocity), so the proxy swings
// against the bike's accelerations (braking, bumps, landings) and the bike's own
// simulation is exactly what it would be without a rider.
//
// In files: {"type": "swayAnchor", "bike": {"ref": "."}} on an object below the bike,
// beside its own kinematic Rigidbody.
#pragma once

#include "platform/core/core.h"
#include "platform/physics/rigidbody.h"

class swayAnchor : public platform::Behaviour {
    VELOCORE_COMPONENT(swayAnchor)
public:
    platform::Ref<platform::Rigidbody> bike; // the body whose pose the anchor follows

    void Start() override;
    void FixedUpdate() override;

private:
    // Where the anchor sits in the bike's frame, taken at the start.
    platform::Vector3 localPosition_{0.0f};
    platform::Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool placed_ = false;
};
