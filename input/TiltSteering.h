// TiltSteering: steering by turning the device like a steering wheel, for players who chose it
// (setting "TiltSteering"). The roll is the screen's turn about its own normal, read from the
// accelerometer's gravity (so holding the device tilted back, as players do, changes nothing),
// smoothed with the gyro where there is one, and taken relative to the rest position measured
// over the first readings of a ride (or again on Calibrate). Past the dead zone the roll
// writes the hub's Horizontal; inside it, exactly 0. A touch on a steer control, a held steer
// key or a controller stick takes over while it is held.
#pragma once

#include "platform/core/core.h"

class controlHub;
class mobileControls;

class TiltSteering : public platform::Behaviour {
    VELOCORE_COMPONENT(TiltSteering)
public:
    float fullLockDegrees = 30.0f;      // roll past the dead zone that gives full steering (sensitivity 1)
    float calibrationSeconds = 0.5f;    // readings averaged into the rest position
    float gyroTimeConstant = 0.25f;     // seconds the accelerometer takes to pull the gyro's angle back

    void Start() override;
    // Runs after every Update, so the tilt is the last writer before the next fixed steps.
    void LateUpdate() override;
    // Take the rest position again from the next readings.
    void Calibrate();

    // Read-outs for tests and the dump.
    bool calibrated() const { return calibrationLeft <= 0.0f && samples > 0; }
    float rollDegrees() const { return roll - rest; } // relative to the rest position

private:
    bool takenOver() const;

    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
    platform::Ref<mobileControls> touchSticks;
    bool wasOn = false;
    bool haveAngle = false;
    float roll = 0.0f;           // degrees, filtered
    float rest = 0.0f;           // degrees
    float calibrationLeft = 0.0f; // seconds of readings still to average
    double restSum = 0.0;
    int samples = 0;
};
