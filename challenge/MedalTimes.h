// MedalTimes: the medal times of a level's time trial for one bike, on a child of the
// level's TimeTrial object (one per bike). Set from the team's own scripted rides: gold
// within about 5 % of the best scripted run, silver and bronze further out.
#pragma once

#include "platform/core/core.h"

#include <string>

class MedalTimes : public platform::Behaviour {
    VELOCORE_COMPONENT(MedalTimes)
public:
    std::string bike = "SportBike"; // the stored bike name these times are for
    float gold = 0.0f;   // seconds: a time at or under this earns gold
    float silver = 0.0f; // seconds
    float bronze = 0.0f; // seconds

    // "gold", "silver", "bronze", or "" for a time slower than bronze.
    std::string medalFor(double seconds) const;
};
