// GameManager: creates the bike the player chose (stored setting "Bike") at the
// level's spawn point when the level is created, and hands it to the chase camera
// before any component's first frame. ChangeTheCC lets the level's UI set the air
// resistance of the bike in play.
#pragma once

#include "platform/core/core.h"

class GameManager : public platform::Behaviour {
    VELOCORE_COMPONENT(GameManager)
public:
    platform::Ref<platform::GameObject> motocross; // template of the motocross bike
    platform::Ref<platform::GameObject> sportBike; // template of the sport bike, also the default
    platform::Ref<platform::GameObject> chopBike;  // template of the chopper
    platform::Ref<platform::Transform> insPoint;   // spawn point: world position and rotation
    platform::Ref<platform::GameObject> camRef;    // carries the camSwitcher

    void Awake() override;

    // Sets airRes of the first live bike; nothing happens without a bike.
    void ChangeTheCC(float cc);
};
