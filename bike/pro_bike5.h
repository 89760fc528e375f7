// pro_bike5: the whole bike simulation, on the root object of a rideable bike
// (the object with the Rigidbody). Every fixed step it reads the control hub and
// drives the two wheel colliders (torques, steering, sideways grip), moves the
// centre of mass to stand for the rider's weight, damps the body with speed,
// shifts gears, detects crashes, restarts on request and animates wheels and
// suspension parts. It publishes its state for the rider, sounds, skid marks and
// gauges, which poll it.
#pragma once

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

#include <vector>

class controlHub;
struct BikeTelemetry;

class pro_bike5 : public platform::Behaviour {
    VELOCORE_COMPONENT(pro_bike5)
public:
    pro_bike5();

    platform::Ref<platform::WheelCollider> coll_frontWheel; // its object must be named "coll_front_wheel"
    platform::Ref<platform::WheelCollider> coll_rearWheel;  // the driven wheel
    platform::Ref<platform::Transform> meshFrontWheel; // visible front wheel, first child of its collider
    platform::Ref<platform::Transform> meshRearWheel;       // visible rear wheel, first child of its collider

private:
    bool isFrontWheelInAir = true;
    float stiffPowerGain = 0.0f; // sideways grip lost to the rear brake, 0 .. 0.9
    float tmpMassShift = 0.0f;   // fore-aft marker offset from the rider's shift, local units

public:
    bool crashed = false;
    float crashAngle01 = 0.0f; // roll band, degrees in [0, 360)
    float crashAngle02 = 0.0f;
    float crashAngle03 = 0.0f; // pitch band, degrees in [0, 360)
    float crashAngle04 = 0.0f;
    platform::Ref<platform::Transform> CoM; // its local position is the body's centre of mass
    float normalCoM = 0.0f;      // marker height while riding, local metres
    float CoMWhenCrahsed = 0.0f; // marker height after a crash, local metres
    platform::Ref<platform::Transform> rearPendulumn;        // swing arm
    platform::Ref<platform::Transform> steeringWheel;        // handlebar and fork
    platform::Ref<platform::Transform> suspensionFront_down; // lower fork tube

private:
    int normalFrontSuspSpring = 0; // N/m at set-up
    int normalRearSuspSpring = 0;  // N/m at set-up
    bool forgeBlocked = true;      // one-shot gate of the front-spring softening
    float baseDistance = 0.0f;     // wheelbase, metres

public:
    platform::AnimationCurve wheelbarRestrictCurve; // km/h -> maximum steer angle, degrees

private:
    float tempMaxWheelAngle = 0.0f;
    platform::Vector3 wheelCCenter{0.0f};
    platform::RaycastHit hit;

public:
    float frontBrakePower = 0.0f; // scene value x 30 at set-up = N·m at full front brake
    float EngineTorque = 0.0f;    // scene value x 20 at set-up = N·m at full ordinary throttle
    float airRes = 0.0f;          // linear damping = speed (m/s) / 210 x airRes
    // What airRes may be set to: a negative factor would be a push growing with speed.
    static constexpr platform::ValueRange airResRange{0.0, 100.0};
    float MaxEngineRPM = 0.0f;    // shift up here; also the reading above the redline
    float EngineRedline = 0.0f;
    float MinEngineRPM = 0.0f; // shift down here
    std::vector<float> GearRatio;
    int CurrentGear = 0;

private:
    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
    platform::Ref<platform::Rigidbody> rigidbody; // the bike's own body, held at set-up
    bool ESP = false;

public:
    // Shared by every bike: the game creates one per level.
    static inline float bikeSpeed = 0.0f; // km/h, one decimal, never negative
    static inline bool isReverseOn = false;
    static inline float EngineRPM = 0.0f;

    void Start() override;
    void FixedUpdate() override;

    virtual void ShiftGears();
    virtual void ApplyLocalPositionToVisuals(platform::WheelCollider& collider);
    virtual void RearSuspensionRestoration();
    virtual void FrontSuspensionRestoration(int sprWeakness);

protected:
    // The rear wheel's signed spin in rpm, the input of engine speed and gear choice.
    virtual float rearWheelRpm() const { return coll_rearWheel->rpm(); }

private:
    friend bool readBikeTelemetry(platform::Scene&, BikeTelemetry&);

    platform::Rigidbody& body() const;
    void syncCenterOfMass();
    void readEngineSpeed();
    void toggleReverse(controlHub& hub);
    void shiftWeight(controlHub& hub);
    void coast(controlHub& hub);
    void recentreWeight(controlHub& hub);
    void animateSuspension();
    void drive(controlHub& hub);
    void frontBrake(controlHub& hub);
    void rearBrake(controlHub& hub);
    void steer(controlHub& hub);
    void restartAndCrash(controlHub& hub);
};
