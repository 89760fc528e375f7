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

    // The object of a riding level that carries the hub.
    static constexpr const char* objectName = "gameScenario";
    // How a hub user finds the hub once, before its first frame: `object` becomes the active
    // object named objectName and `hub` its record. In a scene without that object `find`
    // throws MissingReference (the caller's Start ends there, as at any missing reference),
    // `findIfPresent` leaves both empty and returns false.
    static void find(platform::Ref<platform::GameObject>& object, platform::Ref<controlHub>& hub);
    static bool findIfPresent(platform::Ref<platform::GameObject>& object, platform::Ref<controlHub>& hub);
};
