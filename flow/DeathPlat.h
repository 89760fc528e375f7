// DeathPlat: the fall-out volume under a level. The player's bike entering it restarts the
// level from scratch, with the bike stored in "Bike". Sits on a trigger collider.
#pragma once

#include "platform/core/core.h"

class DeathPlat : public platform::Behaviour {
    VELOCORE_COMPONENT(DeathPlat)
public:
    void OnTriggerEnter(platform::Collider& other) override;
};
