// TimeScaleOnLoad: puts the game's time scale to `timeScale` when its scene is created.
// The main menu carries one: reached from a paused level (Escape in the pause panel), it
// would otherwise stand frozen, since nothing else there starts time again.
#pragma once

#include "platform/core/core.h"

class TimeScaleOnLoad : public platform::Behaviour {
    VELOCORE_COMPONENT(TimeScaleOnLoad)
public:
    float timeScale = 1.0f; // 1 = normal speed

    void Awake() override;
};
