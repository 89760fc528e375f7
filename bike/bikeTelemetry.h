// bikeTelemetry: what the command line's --telemetry rows show of the bike in play.
#pragma once

#include "platform/core/core.h"

struct BikeTelemetry {
    float bikeSpeed = 0.0f; // km/h, one decimal
    float EngineRPM = 0.0f;
    int CurrentGear = 0;
    bool crashed = false;
    bool isReverseOn = false;
    platform::Vector3 position{0.0f};
    platform::Vector3 localEulerAngles{0.0f}; // pitch, yaw, roll in [0, 360)
    bool frontInAir = false;
};

// Fills `out` from the spawned bike of `scene`; false while the scene has no bike.
bool readBikeTelemetry(platform::Scene& scene, BikeTelemetry& out);
