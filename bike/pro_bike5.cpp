#include "bike/pro_bike5.h"

#include "bike/controlHub.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// Scene values of the brake and the engine are in units 30 and 20 times smaller than N·m.
constexpr float kBrakeUnitNm = 30.0f;
constexpr float kTorqueUnitNm = 20.0f;

// Riding damping: linear drag = speed / kAirDragSpeed x airRes, angular drag =
// speed / kSpinDragSpeed + kSpinDragBase (speeds in m/s, drags per second).
constexpr float kAirDragSpeed = 210.0f;
constexpr float kSpinDragSpeed = 20.0f;
constexpr float kSpinDragBase = 7.0f;
// Crashed: the body slides and tumbles freely (per second).
constexpr float kCrashedDrag = 0.1f;
constexpr float kCrashedAngularDrag = 0.01f;

// The rider's weight shift: hub units (-1 .. 1) per local metre of marker travel, fore-aft
// and sideways (full shift: 0.08 m and 0.025 m).
constexpr float kForeAftShiftPerMetre = 12.5f;
constexpr float kSideShiftPerMetre = 40.0f;

// Full throttle: hub Vertical above this (only the full-throttle key gets there).
constexpr float kFullThrottle = 0.9f;
// Rear torque at full throttle, times EngineTorque.
constexpr float kFullThrottleTorque = 1.2f;
// Angular drag at full throttle, per second.
constexpr float kFullThrottleAngularDrag = 20.0f;
// The wheelie marker with stability mode off, local metres: back by kWheelieBack less the
// wheelbase / kWheelieBackPerWheelbase, at the wheelbase / kWheelieHeightPerWheelbase less
// kWheelieDrop, and a further metre lower per kWheelieDropSpeed km/h.
constexpr float kWheelieBack = 2.0f;
constexpr float kWheelieBackPerWheelbase = 1.4f;
constexpr float kWheelieHeightPerWheelbase = 2.8f;
constexpr float kWheelieDrop = 1.0f;
constexpr float kWheelieDropSpeed = 300.0f;
// Nose-up pitch readings lie above this, degrees (pitch counts down from 360 nose up).
constexpr float kNoseUpPitch = 200.0f;
// The rear spring stiffens by this much per degree nose up, N/m, up to the cap, N/m.
constexpr float kWheelieSpringPerDegree = 500.0f;
constexpr float kWheelieSpringMax = 20000.0f;

// Reverse: -EngineTorque x Vertical / kReverseTorqueDivisor, plus kReverseFadePerKmh N·m per km/h.
constexpr float kReverseTorqueDivisor = 10.0f;
constexpr float kReverseFadePerKmh = 50.0f;

// Swing arm pitch, degrees per local metre of rear wheel height, level at kSwingArmLevel
// degrees (a wheel height of 0.08 m).
constexpr float kSwingArmDegreesPerMetre = 100.0f;
constexpr float kSwingArmLevel = 8.0f;
// Lower fork tube below the front wheel's centre, metres.
constexpr float kForkTubeBelowWheel = 0.15f;
// Fork rake: the wheel moves back 1 m per kForkRake m the tube rises above -kForkRakeOffset.
constexpr float kForkRakeOffset = 0.4f;
constexpr float kForkRake = 5.0f;

// Wheel spin: revolutions per minute to degrees per second.
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kDegreesPerTurn = 360.0f;

// Front brake with stability mode off: upright and level below kStandingKmh, the marker
// returns to its normal height; it stays below kBrakingMarkerTop (local metres) and no further
// forward than mass / kBrakingForwardPerKg + kBrakingForwardBase (kg, local metres).
constexpr float kStandingKmh = 1.0f;
constexpr float kUprightRoll = 45.0f; // degrees either side
constexpr float kLevelPitch = 5.0f;   // degrees either side
constexpr float kBrakingMarkerTop = -0.1f;
constexpr float kBrakingForwardPerKg = 1100.0f;
constexpr float kBrakingForwardBase = 0.2f;

// Rear brake: its torque is this share of the front brake's.
constexpr float kRearBrakeShare = 0.5f;
// Nose up by more than 10 degrees (pitch readings in (180, 350)), the marker keeps only the rider's shift.
constexpr float kRearBrakeNoseUpFrom = 180.0f;
constexpr float kRearBrakeNoseUpTo = 350.0f;
// Sideways grip with the rear brake on: the front gains kFrontGripPerShift per metre of fore-aft
// shift and loses kFrontGripLoss of the rear's loss; the rear's loss grows kGripLossPerStep a
// step less speed / kGripLossSpeed (km/h), to at most kMaxGripLoss less speed / kMaxGripLossSpeed,
// and comes back kGripRecoveryPerStep a step once the brake is let go.
constexpr float kFrontGripPerShift = 3.0f;
constexpr float kFrontGripLoss = 0.5f;
constexpr float kGripLossPerStep = 0.025f;
constexpr float kGripLossSpeed = 10000.0f;
constexpr float kMaxGripLoss = 0.9f;
constexpr float kMaxGripLossSpeed = 300.0f;
constexpr float kGripRecoveryPerStep = 0.05f;

// Restart: the level's start point for a full restart, and the lift off the ground, metres.
const Vector3 kStartPoint{0.0f, 1.0f, -11.0f};
constexpr float kRestartLift = 0.1f;

} // namespace

VELOCORE_REGISTER(pro_bike5)

void pro_bike5::reflect(TypeBuilder<pro_bike5>& t) {
    t.field("coll_frontWheel", &pro_bike5::coll_frontWheel);
    t.field("coll_rearWheel", &pro_bike5::coll_rearWheel);
    t.field("meshFrontWheel", &pro_bike5::meshFrontWheel);
    t.field("meshRearWheel", &pro_bike5::meshRearWheel);
    t.field("crashed", &pro_bike5::crashed);
    t.field("crashAngle01", &pro_bike5::crashAngle01).unit("deg");
    t.field("crashAngle02", &pro_bike5::crashAngle02).unit("deg");
    t.field("crashAngle03", &pro_bike5::crashAngle03).unit("deg");
    t.field("crashAngle04", &pro_bike5::crashAngle04).unit("deg");
    t.field("CoM", &pro_bike5::CoM);
    t.field("normalCoM", &pro_bike5::normalCoM).unit("m");
    t.field("CoMWhenCrahsed", &pro_bike5::CoMWhenCrahsed).unit("m");
    t.field("rearPendulumn", &pro_bike5::rearPendulumn);
    t.field("steeringWheel", &pro_bike5::steeringWheel);
    t.field("suspensionFront_down", &pro_bike5::suspensionFront_down);
    t.field("wheelbarRestrictCurve", &pro_bike5::wheelbarRestrictCurve);
    t.field("frontBrakePower", &pro_bike5::frontBrakePower).unit("30 N*m");
    t.field("EngineTorque", &pro_bike5::EngineTorque).unit("20 N*m");
    t.field("airRes", &pro_bike5::airRes, airResRange);
    t.field("MaxEngineRPM", &pro_bike5::MaxEngineRPM).unit("rpm");
    t.field("EngineRedline", &pro_bike5::EngineRedline).unit("rpm");
    t.field("MinEngineRPM", &pro_bike5::MinEngineRPM).unit("rpm");
    t.field("GearRatio", &pro_bike5::GearRatio);
    t.field("CurrentGear", &pro_bike5::CurrentGear);
    t.operation("ShiftGears", &pro_bike5::ShiftGears);
    t.operation("RearSuspensionRestoration", &pro_bike5::RearSuspensionRestoration);
    t.operation("FrontSuspensionRestoration", &pro_bike5::FrontSuspensionRestoration);
}

// Full steer at a standstill, one degree from 100 km/h on, eased in between.
pro_bike5::pro_bike5()
    : wheelbarRestrictCurve({Keyframe{0.0f, 20.0f, 0.0f, 0.0f}, Keyframe{100.0f, 1.0f, 0.0f, 0.0f}}) {}

Rigidbody& pro_bike5::body() const {
    Rigidbody* rb = rigidbody.get();
    if (!rb) throw MissingReference("the bike '" + gameObject().name() + "' has no Rigidbody");
    return *rb;
}

void pro_bike5::syncCenterOfMass() { body().setCenterOfMass(CoM->localPosition()); }

void pro_bike5::Start() {
    controlHub::find(ctrlHub, outsideControls);

    // Held once: the body is on the bike's own object for the bike's whole life.
    rigidbody = gameObject().GetComponent<Rigidbody>();
    // Placing the centre of mass must not change how the body resists turning.
    Rigidbody& rb = body();
    const Vector3 inertia = rb.inertiaTensor();
    rb.setCenterOfMass(CoM->localPosition());
    rb.setInertiaTensor(inertia);
    rb.interpolation = RigidbodyInterpolation::Interpolate;

    // Other components read these in N·m from here on.
    frontBrakePower *= kBrakeUnitNm;
    EngineTorque *= kTorqueUnitNm;

    normalRearSuspSpring = static_cast<int>(coll_rearWheel->suspensionSpring.spring);
    normalFrontSuspSpring = static_cast<int>(coll_frontWheel->suspensionSpring.spring);

    baseDistance =
        coll_frontWheel->transform().localPosition().z - coll_rearWheel->transform().localPosition().z;
}

void pro_bike5::FixedUpdate() {
    // The order below matters: later parts overwrite torques and marker positions that
    // earlier parts set.
    readEngineSpeed();
    ShiftGears();

    // The hub's first use: without one the step ends here, after the engine speed and gear.
    controlHub& hub = *outsideControls;
    // Stability mode takes effect in the step after it is toggled.
    ESP = hub.ESPMode;

    // Wheels first: the front brake needs to know whether the front wheel is down.
    ApplyLocalPositionToVisuals(*coll_frontWheel);
    ApplyLocalPositionToVisuals(*coll_rearWheel);
    animateSuspension();

    // Speed-dependent damping; the full-throttle branch and a crash override these later in the step.
    Rigidbody& rb = body();
    const float v = glm::length(rb.velocity());
    if (!crashed) {
        rb.drag = (v / kAirDragSpeed) * airRes;
        rb.angularDrag = v / kSpinDragSpeed + kSpinDragBase;
    }

    bikeSpeed = Mathf::SpeedKmh(v);

    drive(hub);
    frontBrake(hub);
    rearBrake(hub);
    toggleReverse(hub);

    // Steering comes after the wheel visuals, so the visible front wheel shows last step's angle.
    steer(hub);

    // The rider's shift runs after the drive, so the drive uses last step's tmpMassShift.
    shiftWeight(hub);
    coast(hub);
    recentreWeight(hub);

    // Restart runs before crash detection, so a restarted bike is tested upright.
    restartAndCrash(hub);
}

void pro_bike5::readEngineSpeed() {
    // Engine speed follows the rear wheel through the current gear.
    const float rearRpm = rearWheelRpm();
    if (!GearRatio.empty()) {
        CurrentGear = std::clamp(CurrentGear, 0, static_cast<int>(GearRatio.size()) - 1);
        EngineRPM = rearRpm * GearRatio[CurrentGear];
    } else {
        EngineRPM = 0.0f; // a bike without gears has no engine reading
    }
    if (EngineRPM > EngineRedline) EngineRPM = MaxEngineRPM;
}

void pro_bike5::toggleReverse(controlHub& hub) {
    // Reverse only toggles at a standstill; while rolling the request waits in the hub.
    if (!crashed && hub.reverse && bikeSpeed <= 0.0f) {
        hub.reverse = false;
        isReverseOn = !isReverseOn;
    }
}

void pro_bike5::shiftWeight(controlHub& hub) {
    if (hub.VerticalMassShift > 0.0f || hub.VerticalMassShift < 0.0f) {
        tmpMassShift = hub.VerticalMassShift / kForeAftShiftPerMetre;
        Vector3 m = CoM->localPosition();
        m.z = tmpMassShift;
        CoM->setLocalPosition(m);
        syncCenterOfMass();
    }
    if (hub.HorizontalMassShift < 0.0f || hub.HorizontalMassShift > 0.0f) {
        Vector3 m = CoM->localPosition();
        m.x = hub.HorizontalMassShift / kSideShiftPerMetre;
        CoM->setLocalPosition(m);
        syncCenterOfMass();
    }
}

void pro_bike5::coast(controlHub& hub) {
    // Coasting; braking with the front wheel in the air releases everything, crashed or not.
    if ((!crashed && hub.Vertical == 0.0f && !hub.rearBrakeOn) ||
        (hub.Vertical < 0.0f && isFrontWheelInAir)) {
        CoM->setLocalPosition({CoM->localPosition().x, normalCoM, tmpMassShift});
        coll_frontWheel->motorTorque = 0.0f;
        coll_frontWheel->brakeTorque = 0.0f;
        coll_rearWheel->motorTorque = 0.0f;
        coll_rearWheel->brakeTorque = 0.0f;
        syncCenterOfMass();
    }
}

void pro_bike5::recentreWeight(controlHub& hub) {
    // Recentred without a sync: the body follows at the next drive or coasting step.
    if (hub.VerticalMassShift == 0.0f) {
        Vector3 m = CoM->localPosition();
        m.z = 0.0f;
        CoM->setLocalPosition(m);
        tmpMassShift = 0.0f;
    }
    if (hub.HorizontalMassShift == 0.0f) {
        Vector3 m = CoM->localPosition();
        m.x = 0.0f;
        CoM->setLocalPosition(m);
    }
}

void pro_bike5::ShiftGears() {
    if (GearRatio.empty()) return;
    const float r = rearWheelRpm();
    // The first gear that fits is taken, so one step may skip several gears.
    if (EngineRPM >= MaxEngineRPM) {
        for (int i = 0; i < static_cast<int>(GearRatio.size()); ++i) {
            if (r * GearRatio[i] < MaxEngineRPM) {
                CurrentGear = i;
                break;
            }
        }
    }
    if (EngineRPM <= MinEngineRPM) {
        for (int j = static_cast<int>(GearRatio.size()) - 1; j >= 0; --j) {
            if (r * GearRatio[j] > MinEngineRPM) {
                CurrentGear = j;
                break;
            }
        }
    }
}

void pro_bike5::ApplyLocalPositionToVisuals(WheelCollider& collider) {
    Transform& w = collider.transform();
    if (w.childCount() == 0) return;
    Transform& visual = *w.GetChild(0);

    wheelCCenter = w.TransformPoint(collider.center);
    const Vector3 up = w.up();
    const bool front = w.gameObject().name() == "coll_front_wheel";
    if (Physics::Raycast(wheelCCenter, -up, collider.suspensionDistance + collider.radius, hit)) {
        visual.setPosition(hit.point + up * collider.radius);
        if (front) isFrontWheelInAir = false;
    } else {
        // Nothing under it: the wheel hangs at full travel.
        visual.setPosition(wheelCCenter - up * collider.suspensionDistance);
        if (front) isFrontWheelInAir = true;
    }

    const Vector3 e = visual.localEulerAngles();
    visual.setLocalEulerAngles({e.x, collider.steerAngle - e.z, e.z});
    visual.Rotate({(collider.rpm() / kSecondsPerMinute) * kDegreesPerTurn * Time::deltaTime(), 0.0f, 0.0f});
}

void pro_bike5::animateSuspension() {
    // The swing arm pitches with the rear wheel's travel: level at a local height of 0.08.
    const Vector3 a = Rotation::ToEuler(rearPendulumn->localRotation());
    rearPendulumn->setLocalRotation(Rotation::Euler(
        meshRearWheel->localPosition().y * kSwingArmDegreesPerMetre - kSwingArmLevel, a.y, a.z));

    Vector3 fork = suspensionFront_down->localPosition();
    fork.y = meshFrontWheel->localPosition().y - kForkTubeBelowWheel;
    suspensionFront_down->setLocalPosition(fork);

    // The raked fork moves the wheel back as it compresses. The wheel was re-placed this
    // step, so the offset does not build up.
    Vector3 wheel = meshFrontWheel->localPosition();
    wheel.z += (suspensionFront_down->localPosition().y + kForkRakeOffset) / -kForkRake;
    meshFrontWheel->setLocalPosition(wheel);
}

void pro_bike5::drive(controlHub& hub) {
    if (!crashed && hub.Vertical > 0.0f && !isReverseOn) {
        coll_frontWheel->brakeTorque = 0.0f;
        // The gear does not scale the torque: it only feeds the engine reading.
        coll_rearWheel->motorTorque = EngineTorque * hub.Vertical;
        CoM->setLocalPosition({CoM->localPosition().x, normalCoM, tmpMassShift});
        syncCenterOfMass();
    }

    // Reverse torque fades with speed and turns forward above EngineTorque x Vertical / 500 km/h,
    // so backing up settles near that speed.
    if (!crashed && hub.Vertical > 0.0f && isReverseOn) {
        coll_rearWheel->motorTorque =
            -(EngineTorque * hub.Vertical) / kReverseTorqueDivisor + bikeSpeed * kReverseFadePerKmh;
        CoM->setLocalPosition({CoM->localPosition().x, normalCoM, tmpMassShift});
        syncCenterOfMass();
    }

    if (!crashed && hub.Vertical > kFullThrottle && !isReverseOn) {
        coll_frontWheel->brakeTorque = 0.0f;
        coll_rearWheel->motorTorque = EngineTorque * kFullThrottleTorque;
        body().angularDrag = kFullThrottleAngularDrag;
        if (!ESP) {
            // Back and low, dropping further with speed: the front rises under power.
            Vector3 m = CoM->localPosition();
            m.z = tmpMassShift - (kWheelieBack - baseDistance / kWheelieBackPerWheelbase);
            m.y = baseDistance / kWheelieHeightPerWheelbase - kWheelieDrop - bikeSpeed / kWheelieDropSpeed;
            CoM->setLocalPosition(m);
        }
        syncCenterOfMass();

        // The rear spring stiffens with the nose-up angle, up to +20000 N/m.
        const float pitch = transform().localEulerAngles().x;
        if (pitch > kNoseUpPitch) {
            WheelCollider& rear = *coll_rearWheel;
            auto spring = rear.suspensionSpring;
            spring.spring =
                static_cast<float>(normalRearSuspSpring) + (360.0f - pitch) * kWheelieSpringPerDegree;
            if (spring.spring >= static_cast<float>(normalRearSuspSpring) + kWheelieSpringMax) {
                spring.spring = static_cast<float>(normalRearSuspSpring) + kWheelieSpringMax;
            }
            rear.suspensionSpring = spring;
        }
    } else {
        RearSuspensionRestoration();
    }
}

void pro_bike5::RearSuspensionRestoration() {
    // Once full throttle is let go, a spring stiffened for a wheelie is back to its set-up rate
    // at once; left stiff, the next landing would bounce off it.
    WheelCollider& rear = *coll_rearWheel;
    if (static_cast<int>(rear.suspensionSpring.spring) != normalRearSuspSpring) {
        auto spring = rear.suspensionSpring;
        spring.spring = static_cast<float>(normalRearSuspSpring);
        rear.suspensionSpring = spring;
    }
}

void pro_bike5::FrontSuspensionRestoration(int sprWeakness) {
    if (forgeBlocked) {
        WheelCollider& front = *coll_frontWheel;
        auto spring = front.suspensionSpring;
        spring.spring = static_cast<float>(sprWeakness);
        front.suspensionSpring = spring;
        forgeBlocked = false;
    }
}

void pro_bike5::frontBrake(controlHub& hub) {
    if (crashed || !(hub.Vertical < 0.0f) || isFrontWheelInAir) return;
    coll_frontWheel->brakeTorque = frontBrakePower * -hub.Vertical;
    coll_rearWheel->motorTorque = 0.0f;
    if (!ESP) {
        const Vector3 e = transform().localEulerAngles();
        const float pitch = e.x;
        const float roll = e.z;
        Vector3 m = CoM->localPosition();
        // Standing upright and level, the marker first returns to its normal height.
        if (bikeSpeed <= kStandingKmh && (roll < kUprightRoll || roll > 360.0f - kUprightRoll) &&
            (pitch < kLevelPitch || pitch > 360.0f - kLevelPitch)) {
            m.y = normalCoM;
        }
        if (m.y >= kBrakingMarkerTop) m.y = kBrakingMarkerTop;
        const float maxForward = body().mass / kBrakingForwardPerKg + kBrakingForwardBase;
        if (m.z >= maxForward) m.z = maxForward;
        CoM->setLocalPosition(m);
    }
    syncCenterOfMass();
    forgeBlocked = true;
}

namespace {

void setSidewaysStiffness(WheelCollider& wheel, float stiffness) {
    auto curve = wheel.sidewaysFriction;
    curve.stiffness = stiffness;
    wheel.sidewaysFriction = curve;
}

} // namespace

void pro_bike5::rearBrake(controlHub& hub) {
    if (!crashed && hub.rearBrakeOn) {
        coll_rearWheel->brakeTorque = frontBrakePower * kRearBrakeShare;
        const float pitch = transform().localEulerAngles().x;
        if (pitch > kRearBrakeNoseUpFrom && pitch < kRearBrakeNoseUpTo) {
            Vector3 m = CoM->localPosition();
            m.z = tmpMassShift;
            CoM->setLocalPosition(m);
        }
        // Leaning forward puts grip on the front wheel while the rear lets go.
        setSidewaysStiffness(*coll_frontWheel,
                             1.0f + kFrontGripPerShift * tmpMassShift - kFrontGripLoss * stiffPowerGain);
        stiffPowerGain = stiffPowerGain + kGripLossPerStep - bikeSpeed / kGripLossSpeed;
        const float limit = kMaxGripLoss - bikeSpeed / kMaxGripLossSpeed;
        if (stiffPowerGain > limit) stiffPowerGain = limit;
        setSidewaysStiffness(*coll_rearWheel, 1.0f - stiffPowerGain);
    } else {
        coll_rearWheel->brakeTorque = 0.0f;
        stiffPowerGain = std::max(stiffPowerGain - kGripRecoveryPerStep, 0.0f);
        setSidewaysStiffness(*coll_rearWheel, 1.0f - stiffPowerGain);
        setSidewaysStiffness(*coll_frontWheel, 1.0f - stiffPowerGain);
    }
}

void pro_bike5::steer(controlHub& hub) {
    tempMaxWheelAngle = wheelbarRestrictCurve.Evaluate(bikeSpeed);
    if (!crashed && hub.Horizontal != 0.0f) {
        WheelCollider& front = *coll_frontWheel;
        front.steerAngle = tempMaxWheelAngle * hub.Horizontal;
        const float s = front.steerAngle;
        const Quaternion q = front.transform().rotation();
        // q.z is a quaternion component, taken as degrees of roll: at most one degree.
        steeringWheel->setRotation(q * Rotation::Euler(0.0f, s, q.z));
    } else {
        coll_frontWheel->steerAngle = 0.0f;
    }
}

void pro_bike5::restartAndCrash(controlHub& hub) {
    Transform& root = transform();
    Rigidbody& rb = body();

    if (hub.restartBike) {
        if (hub.fullRestartBike) {
            root.setPosition(kStartPoint);
            root.setRotation(identityRotation());
        }
        crashed = false;
        root.setPosition(root.position() + Vector3(0.0f, kRestartLift, 0.0f));
        const float heading = root.localEulerAngles().y;
        root.setRotation(Rotation::Euler(0.0f, heading, 0.0f));
        rb.setVelocity(Vector3(0.0f));
        rb.setAngularVelocity(Vector3(0.0f));
        CoM->setLocalPosition({0.0f, normalCoM, 0.0f});
        coll_frontWheel->motorTorque = 0.0f;
        coll_frontWheel->brakeTorque = 0.0f;
        coll_rearWheel->motorTorque = 0.0f;
        coll_rearWheel->brakeTorque = 0.0f;
        syncCenterOfMass();
    }

    // Both bands are closed: a bound itself counts as a crash.
    const Vector3 e = root.localEulerAngles();
    const float pitch = e.x;
    const float roll = e.z;
    if ((crashAngle01 <= roll && roll <= crashAngle02) || (crashAngle03 <= pitch && pitch <= crashAngle04)) {
        rb.drag = kCrashedDrag;
        rb.angularDrag = kCrashedAngularDrag;
        crashed = true;
        CoM->setLocalPosition({0.0f, CoMWhenCrahsed, 0.0f});
        syncCenterOfMass();
    }

    if (crashed) coll_rearWheel->motorTorque = 0.0f;
}
