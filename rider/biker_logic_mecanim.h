// biker_logic_mecanim: the rider on the bike. Every frame the rider's body copies
// the sway proxy's orientation, the animator's "lean" and "moveAlong" follow the
// hub's steering, throttle and mass shift (and drift back when they are released),
// a standstill layer fades in as an upright bike slows below 15 km/h and a reverse
// layer plays at the bike's speed while it backs up. In the animator's IK pass both
// hands hold the grips and the head looks at the bike's look point. On a crash the
// rider is swapped for a copy of the ragdoll template posed like him; a restart
// removes that copy and brings the rider's skeleton back.
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/core.h"

#include <array>
#include <string_view>

class controlHub;
class pro_bike5;

class biker_logic_mecanim : public platform::Behaviour {
    VELOCORE_COMPONENT(biker_logic_mecanim)
public:
    // The eleven bones a ragdoll copies from the rider, in the order they are posed
    // (paths below the rider object and below the ragdoll copy's root).
    static const std::array<std::string_view, 11> ragdollBones;

    // Operations in this order: set-up, IK pass, per-frame step, then the two that the
    // per-frame step calls through virtual dispatch.
    void Start() override;
    void OnAnimatorIK(int layerIndex) override;
    void Update() override;
    virtual void bikerComeback();
    virtual void createRagDoll();

private:
    platform::Ref<platform::Animator> myAnimator;
    int IK_rightWeight = 1;
    int IK_leftWeight = 1;
    float bikerLeanAngle = 0.0f;
    float bikerMoveAlong = 0.0f;
    float reverseSpeed = 0.0f;
    platform::Ref<platform::Transform> lookPoint;

public:
    platform::Ref<platform::Transform> camPoint;           // the look target on the bike
    platform::Ref<platform::Transform> IK_rightHandTarget; // right grip, position and orientation
    platform::Ref<platform::Transform> IK_leftHandTarget;  // left grip
    platform::Ref<platform::GameObject> ragDoll;           // the ragdoll template

private:
    bool ragdollLaunched = false;

public:
    platform::Ref<platform::Transform> fakeCharPhysJoint; // sway proxy; without it the rider does nothing
    platform::Ref<platform::GameObject> bikeRideOn;       // the bike's root: its Rigidbody and pro_bike5

private:
    platform::Ref<pro_bike5> bikeStatusCrashed;
    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;

    // Moves p toward the hub input u at `rate` per second and writes it to `parameter`.
    void approach(float& p, float u, float rate, const char* parameter);
    void restartRider();
    void speedLayers();
};
