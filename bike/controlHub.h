// controlHub: the one driver-input record of a riding level, on the object
// "gameScenario". Input handlers write it, the bike reads all of it every fixed
// step; the rider, the chase camera and the engine sound read parts of it. It has
// no behaviour of its own. Only an exact 0 on an axis means no input.
#pragma once

#include "platform/core/core.h"

class controlHub : public platform::Behaviour {
    VELOCORE_COMPONENT(controlHub)
public:
    float Vertical = 0.0f;            // -1..1: > 0 throttle (> 0.9 full throttle), < 0 front brake
    float Horizontal = 0.0f;          // -1..1: steering, positive to the right
    float VerticalMassShift = 0.0f;   // -1..1: rider's body forward (+) or back (-)
    float HorizontalMassShift = 0.0f; // -1..1: rider's body right (+) or left (-)
    bool ESPMode = false;             // stability mode, a persistent toggle
    bool rearBrakeOn = false;         // rear brake held
    bool restartBike = false;         // restart held: back on the wheels where it stands
    bool fullRestartBike = false;     // with restartBike: back to the level's start point
    bool reverse = false;             // one-shot request to toggle reverse; the bike clears it
};
