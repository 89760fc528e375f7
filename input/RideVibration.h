// RideVibration: the rumble a rider feels, asked of the input kit's haptics: a landing from
// higher than landingDropMetres (stronger the higher), a crash, and a light tick at each gear
// change. It reads the bike's published state only. Off unless the player chose it (setting
// "Vibration"; on by default only where the device has a touch screen), and every request is
// scaled by the stored strength.
#pragma once

#include "platform/core/core.h"

class pro_bike5;

class RideVibration : public platform::Behaviour {
    VELOCORE_COMPONENT(RideVibration)
public:
    float landingDropMetres = 1.0f;       // a smaller drop is not felt
    float landingStrength = 0.5f;         // 0 .. 1, at a drop of landingDropMetres
    float landingStrengthPerMetre = 0.25f; // added for each metre higher, up to 1
    float landingSeconds = 0.18f;
    float crashStrength = 1.0f;
    float crashSeconds = 0.45f;
    float gearStrength = 0.15f;
    float gearSeconds = 0.04f;

    void Start() override;
    void FixedUpdate() override;

    // Whether vibration is on now (stored choice, or the device's default).
    static bool enabled();

private:
    void request(float strength, float seconds, const char* cause) const;

    platform::Ref<pro_bike5> bike;
    bool wasCrashed = false;
    int lastGear = 0;
    bool airborne = false;
    float peakHeight = 0.0f; // metres, the bike's highest point in the current jump
};
