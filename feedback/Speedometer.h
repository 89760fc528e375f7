// Speedometer: the speed and engine-speed dials in the lower right of the screen,
// drawn with the immediate GUI. It samples the bike's class-wide speed and engine
// speed every fixed step and turns the needles to the samples whenever the GUI is
// drawn. Its scale comes from SetSpeedometerSettings("sport"), started at set-up when
// an object named "rigid_bike" exists. Until then the needles rest at their start.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/texture_library.h"

#include <string>

class pro_bike5;

class Speedometer : public platform::Behaviour {
    VELOCORE_COMPONENT(Speedometer)
public:
    platform::Texture2D GUIDashboard;   // speed dial face
    platform::Texture2D dashboardArrow; // needle for both dials, pointing from its left edge to its right edge
    float speed = 0.0f;                 // last sampled bikeSpeed, km/h
    platform::Texture2D chronoTex;      // engine-speed dial face
    float RPM = 0.0f;                   // last sampled EngineRPM
    platform::Ref<pro_bike5> linkToBike;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void findCurrentBike();
    platform::Routine SetSpeedometerSettings(std::string par);

    // The needle angles the next drawing uses, degrees (tests, the dump).
    float speedNeedleAngle() const;
    float rpmNeedleAngle() const;

private:
    float topSpeed = 0.0f;
    float stopAngle = 0.0f;
    float topSpeedAngle = 0.0f;
    float topRPM = 0.0f;
    float stopRPMAngle = 0.0f;
    float topRPMAngle = 0.0f;
};
