// ADS_timer: the level's advert countdown in whole seconds of game time. Each time its
// object is switched on it counts `duration` seconds (the first tick comes after one
// second even for 0), then asks the ad manager for the timed video and switches its
// own object off until the video is over.
#pragma once

#include "ads/InGameAdManager.h"
#include "platform/core/core.h"

class ADS_timer : public platform::Behaviour {
    VELOCORE_COMPONENT(ADS_timer)
public:
    int duration = 0;        // seconds from activation to the timed video
    int timeRemaining = 0;   // whole seconds left in the running countdown
    bool isCountingDown = false;
    platform::Ref<InGameAdManager> adManager;

    void OnEnable() override;

private:
    void _tick();
};
