// carScript: a simple powered scene vehicle. Once Space has been pressed it puts
// enginePower on both rear wheels every frame, for good. It has nothing to do
// with the control hub.
#pragma once

#include "platform/core/core.h"
#include "platform/physics/wheel_collider.h"

class carScript : public platform::Behaviour {
    VELOCORE_COMPONENT(carScript)
public:
    platform::Ref<platform::WheelCollider> wheelRR;
    platform::Ref<platform::WheelCollider> wheelRL;
    int enginePower = 0; // N·m on each rear wheel

    void Update() override;

private:
    bool go = false;
};
