// The rider; see biker_logic_mecanim.h.
#include "rider/biker_logic_mecanim.h"

#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "platform/physics/rigidbody.h"

#include <cmath>

using namespace platform;

VELOCORE_REGISTER(biker_logic_mecanim)

namespace {
// Below this speed (km/h) the standstill and reverse layers apply.
constexpr float kSlowKmh = 15.0f;
// Tilt (degrees of pitch or roll) beyond which the bike is not standing upright.
constexpr float kUprightDegrees = 10.0f;
constexpr int kReverseLayer = 2;
constexpr int kStandstillLayer = 3;
// restartRider finds the ragdoll by this exact name. If the copy made in createRagDoll bears
// another one, the old ragdoll stays in the scene after a restart.
constexpr const char* kRagdollCopyName = "StreetDriverSkin3(Clone)";
constexpr const char* kSkeletonRoot = "CATRigHub001";
} // namespace

const std::array<std::string_view, 11> biker_logic_mecanim::ragdollBones = {
    "CATRigHub001",
    "CATRigHub001/CATRigSpine1/CATRigSpine2/CATRigHub002",
    "CATRigHub001/CATRigSpine1/CATRigSpine2/CATRigHub002/CATRigSpine/CATRigHead",
    "CATRigHub001/CATRigSpine1/CATRigSpine2/CATRigHub002/CATRigLArmCollarbone/CATRigLArm1",
    "CATRigHub001/CATRigSpine1/CATRigSpine2/CATRigHub002/CATRigLArmCollarbone/CATRigLArm1/CATRigLArm2",
    "CATRigHub001/CATRigSpine1/CATRigSpine2/CATRigHub002/CATRigRArmCollarbone/CATRigRArm1",
    "CATRigHub001/CATRigSpine1/CATRigSpine2/CATRigHub002/CATRigRArmCollarbone/CATRigRArm1/CATRigRArm2",
    "CATRigHub001/CATRigLLeg1",
    "CATRigHub001/CATRigLLeg1/CATRigLLeg2",
    "CATRigHub001/CATRigRLeg1",
    "CATRigHub001/CATRigRLeg1/CATRigRLeg2",
};

void biker_logic_mecanim::reflect(TypeBuilder<biker_logic_mecanim>& t) {
    t.field("camPoint", &biker_logic_mecanim::camPoint);
    t.field("IK_rightHandTarget", &biker_logic_mecanim::IK_rightHandTarget);
    t.field("IK_leftHandTarget", &biker_logic_mecanim::IK_leftHandTarget);
    t.field("ragDoll", &biker_logic_mecanim::ragDoll);
    t.field("fakeCharPhysJoint", &biker_logic_mecanim::fakeCharPhysJoint);
    t.field("bikeRideOn", &biker_logic_mecanim::bikeRideOn);
    t.operation("bikerComeback", &biker_logic_mecanim::bikerComeback);
    t.operation("createRagDoll", &biker_logic_mecanim::createRagDoll);
}

void biker_logic_mecanim::Start() {
    if (!controlHub::findIfPresent(ctrlHub, outsideControls)) return;
    myAnimator = GetComponent<Animator>();
    lookPoint = camPoint;
    bikeStatusCrashed = bikeRideOn->GetComponent<pro_bike5>();
    myAnimator->SetLayerWeight(kReverseLayer, 0.0f);
}

// Both weights are 1, so a hand with a target goes wholly to its grip; a hand without one is left
// to the animation. The look target has no such check, so camPoint must be set before Start copies
// it.
void biker_logic_mecanim::OnAnimatorIK(int) {
    if (IK_rightHandTarget) {
        myAnimator->SetIKPositionWeight(AvatarIKGoal::RightHand, static_cast<float>(IK_rightWeight));
        myAnimator->SetIKRotationWeight(AvatarIKGoal::RightHand, static_cast<float>(IK_rightWeight));
        myAnimator->SetIKPosition(AvatarIKGoal::RightHand, IK_rightHandTarget->position());
        myAnimator->SetIKRotation(AvatarIKGoal::RightHand, IK_rightHandTarget->rotation());
    }
    if (IK_leftHandTarget) {
        myAnimator->SetIKPositionWeight(AvatarIKGoal::LeftHand, static_cast<float>(IK_leftWeight));
        myAnimator->SetIKRotationWeight(AvatarIKGoal::LeftHand, static_cast<float>(IK_leftWeight));
        myAnimator->SetIKPosition(AvatarIKGoal::LeftHand, IK_leftHandTarget->position());
        myAnimator->SetIKRotation(AvatarIKGoal::LeftHand, IK_leftHandTarget->rotation());
    }
    myAnimator->SetLookAtPosition(lookPoint->position());
    myAnimator->SetLookAtWeight(0.5f);
}

// Moves p only toward the side u points to and stops it at u. With rate 8, dt 0.02 and u 0.5, p
// goes 0, 0.16, 0.32, 0.48, then 0.5 instead of 0.64. A zero u changes nothing here; the way back
// to neutral is bikerComeback's.
void biker_logic_mecanim::approach(float& p, float u, float rate, const char* parameter) {
    const float dt = Time::deltaTime();
    if (u < 0.0f && p > -1.0f) {
        p -= rate * dt;
        if (p < u) p = u;
        myAnimator->SetFloat(parameter, p);
    } else if (u > 0.0f && p < 1.0f) {
        p += rate * dt;
        if (p > u) p = u;
        myAnimator->SetFloat(parameter, p);
    }
}

void biker_logic_mecanim::Update() {
    // 1. No sway proxy, no rider.
    if (!fakeCharPhysJoint) return;

    // 2. Body sway: the rider takes the sway proxy's turn, all three axes of it.
    transform().setLocalRotation(fakeCharPhysJoint->localRotation());

    // 3. Inputs: the mass-shift rows come second, so they have the last word.
    const controlHub& hub = *outsideControls;
    approach(bikerLeanAngle, hub.Horizontal, 8.0f, "lean");
    approach(bikerMoveAlong, hub.Vertical, 3.0f, "moveAlong");
    approach(bikerLeanAngle, hub.HorizontalMassShift, 6.0f, "lean");
    approach(bikerMoveAlong, hub.VerticalMassShift, 3.0f, "moveAlong");

    // 4. Restart before the crash check, so a restart always wins its own frame.
    if (outsideControls->restartBike) restartRider();

    // 5. Released inputs drift back toward neutral.
    bikerComeback();

    // 6. Crash: only the bike in play throws its rider, once per crash. Not while a restart is
    // asked for: in a frame that runs no fixed step the bike still lies crashed until its next
    // step restarts it, and a ragdoll thrown now would outlive the restart.
    if (bikeRideOn->name() == "rigid_bike(Clone)" && bikeStatusCrashed->crashed && !ragdollLaunched &&
        !outsideControls->restartBike)
        createRagDoll();

    // 7. Speed layers.
    speedLayers();
}

// Lean returns at 6 per second and moveAlong at 2, so a full value takes about 0.17 s and 0.5 s.
// An axis drifts only while both of its inputs are exactly 0; otherwise approach alone moves it.
void biker_logic_mecanim::bikerComeback() {
    const float dt = Time::deltaTime();
    const controlHub& hub = *outsideControls;
    // No snap to 0: a value within one step of 0 crosses it and comes straight back.
    if (hub.Horizontal == 0.0f && hub.HorizontalMassShift == 0.0f) {
        if (bikerLeanAngle > 0.0f) {
            bikerLeanAngle -= 6.0f * dt;
            myAnimator->SetFloat("lean", bikerLeanAngle);
        }
        // Not an else, so both tests can run in one call: with dt 0.02, a lean of 0.05 drops to
        // -0.07 above and is lifted back to 0.05 here.
        if (bikerLeanAngle < 0.0f) {
            bikerLeanAngle += 6.0f * dt;
            myAnimator->SetFloat("lean", bikerLeanAngle);
        }
    }
    if (hub.Vertical == 0.0f && hub.VerticalMassShift == 0.0f) {
        if (bikerMoveAlong > 0.0f) {
            bikerMoveAlong -= 2.0f * dt;
            myAnimator->SetFloat("moveAlong", bikerMoveAlong);
        }
        if (bikerMoveAlong < 0.0f) {
            bikerMoveAlong += 2.0f * dt;
            myAnimator->SetFloat("moveAlong", bikerMoveAlong);
        }
    }
}

// Reads the whole pose before it changes anything: a bone missing from the rider throws while he
// is still shown and no copy exists. The flag is set last and keeps further calls from making more
// copies until restartRider clears it.
void biker_logic_mecanim::createRagDoll() {
    if (ragdollLaunched) return;
    std::array<Quaternion, ragdollBones.size()> pose;
    for (size_t i = 0; i < ragdollBones.size(); ++i) {
        Transform* bone = transform().Find(ragdollBones[i]);
        if (!bone) throw MissingReference("the rider has no bone '" + std::string(ragdollBones[i]) + "'");
        pose[i] = bone->localRotation();
    }
    Transform* skeleton = transform().Find(kSkeletonRoot);
    const Vector3 position = transform().position();
    const Quaternion rotation = transform().rotation();
    // No null check is needed: kSkeletonRoot is also the first path in ragdollBones, so the loop
    // above would have thrown.
    skeleton->gameObject().SetActive(false);

    GameObject& copy = gameObject().scene()->Instantiate(*ragDoll, position, rotation);
    for (size_t i = 0; i < ragdollBones.size(); ++i) {
        // A template short of a bone still makes its one copy; that limb keeps the template's pose.
        if (Transform* bone = copy.transform().Find(ragdollBones[i])) bone->setLocalRotation(pose[i]);
        else Log::warning("ragdoll '" + copy.name() + "' has no bone '" + std::string(ragdollBones[i]) + "'");
    }
    ragdollLaunched = true;
}

// Also fits a restart without a crash: no ragdoll is found, the skeleton is already active and the
// flag already clear. Clearing the flag is what lets the next crash launch a ragdoll.
void biker_logic_mecanim::restartRider() {
    if (GameObject* copy = GameObject::Find(kRagdollCopyName)) gameObject().scene()->Destroy(*copy);
    Transform* skeleton = transform().Find(kSkeletonRoot);
    if (!skeleton) throw MissingReference("the rider has no '" + std::string(kSkeletonRoot) + "'");
    skeleton->gameObject().SetActive(true);
    ragdollLaunched = false;
}

void biker_logic_mecanim::speedLayers() {
    auto* body = bikeRideOn->GetComponent<Rigidbody>();
    if (!body) throw MissingReference("'" + bikeRideOn->name() + "' has no Rigidbody");
    // km/h with one decimal, exact halves to the even tenth, all in single precision.
    const float tenths = std::nearbyint(glm::length(body->velocity()) * 3.6f * 10.0f);
    // 4.17 m/s is 15.012 km/h, which becomes 150 tenths and a v of 15.0, so it still counts as
    // slow.
    const float v = tenths * 0.1f;
    Animator& animator = *myAnimator;
    if (v <= kSlowKmh && !pro_bike5::isReverseOn) {
        reverseSpeed = 0.0f;
        animator.SetFloat("reverseSpeed", 0.0f);
        const Vector3 tilt = bikeRideOn->transform().localEulerAngles();
        // Angles run from 0 to 360, so a small tilt the other way reads just under 360: 355 is 5
        // degrees and counts as upright, 20 and 340 do not.
        const bool tilted = (tilt.z > kUprightDegrees && tilt.z < 360.0f - kUprightDegrees) ||
                            (tilt.x > kUprightDegrees && tilt.x < 360.0f - kUprightDegrees);
        if (tilted) return;
        // Full weight at rest, none at 15 km/h: 6.0 km/h gives (15 - 6) / 15 = 0.6.
        animator.SetLayerWeight(kStandstillLayer, (kSlowKmh + tenths * (-0.1f)) / kSlowKmh);
    } else if (v <= kSlowKmh) {
        animator.SetLayerWeight(kReverseLayer, 1.0f);
        reverseSpeed = pro_bike5::bikeSpeed / 3.0f;
        animator.SetFloat("reverseSpeed", reverseSpeed);
        // Only the playback speed is capped; the parameter above keeps the raw value. 1.5 km/h
        // plays at 0.5, 3 km/h and more at 1, while 6 km/h sets the parameter to 2.
        if (reverseSpeed >= 1.0f) reverseSpeed = 1.0f;
        animator.setSpeed(reverseSpeed);
    } else {
        reverseSpeed = 0.0f;
        animator.SetFloat("reverseSpeed", 0.0f);
        animator.SetLayerWeight(kReverseLayer, 0.0f);
        // Undoes the slower playback a reverse run may have left on the animator.
        animator.setSpeed(1.0f);
    }
}
