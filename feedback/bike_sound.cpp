// The bike's engine, gear and skid sound; see bike_sound.h.
#include "feedback/bike_sound.h"

#include "bike/controlHub.h"
#include "bike/pro_bike5.h"

#include <cmath>

using namespace platform;

VELOCORE_REGISTER(bike_sound)
void bike_sound::reflect(TypeBuilder<bike_sound>& t) {
    t.field("linkToBike", &bike_sound::linkToBike);
    t.field("lastGear", &bike_sound::lastGear);
    t.field("engineStartSound", &bike_sound::engineStartSound);
    t.field("gearingSound", &bike_sound::gearingSound);
    t.field("IdleRPM", &bike_sound::IdleRPM);
    t.field("highRPM", &bike_sound::highRPM);
    t.field("skid", &bike_sound::skid);
    t.field("gearingVolume", &bike_sound::gearingVolume);
    t.field("isSkidingFront", &bike_sound::isSkidingFront);
    t.field("isSkidingRear", &bike_sound::isSkidingRear);
}

void bike_sound::Start() {
    controlHub::find(ctrlHub, outsideControls);

    AudioSource& high = gameObject().AddComponent<AudioSource>();
    high.playOnAwake = false;
    high.loop = true;
    high.clip = highRPM;
    high.pitch = 0.0f;
    high.volume = 0.0f;
    high.group = AudioGroup::Engine;
    highRPMAudio = &high;

    AudioSource& skidding = gameObject().AddComponent<AudioSource>();
    skidding.playOnAwake = false;
    skidding.loop = false;
    skidding.clip = skid;
    skidding.pitch = 1.0f;
    skidding.volume = 1.0f;
    skidSound = &skidding;

    linkToBike = GetComponent<pro_bike5>();
    // With no source of the author's, the first one is the high layer just added.
    mainSource = GetComponent<AudioSource>();
    mainSource->PlayOneShot(engineStartSound);
    StartCoroutine(playEngineWorkSound());
    lastGear = linkToBike->CurrentGear;
}

Routine bike_sound::playEngineWorkSound() {
    co_await WaitForSeconds(1.0f);
    mainSource->clip = IdleRPM;
    mainSource->Play();
    highRPMAudio->Play();
}

void bike_sound::Update() {
    // Reverse (negative engine speed) sounds like the same speed forward.
    auto r = [this] { return std::abs(pro_bike5::EngineRPM / linkToBike->MaxEngineRPM); };
    mainSource->pitch = r() + 1.0f;
    mainSource->volume = 1.0f - r();
    highRPMAudio->pitch = r();
    highRPMAudio->volume = r();

    // The start sound plays once per press: restarted every frame the flag is held, it was cut
    // after a frame each time, a buzz at the frame rate.
    if (outsideControls->restartBike && !restartWasHeld) {
        mainSource->Stop();
        mainSource->pitch = 1.0f;
        mainSource->PlayOneShot(engineStartSound);
        StartCoroutine(playEngineWorkSound());
    }
    restartWasHeld = outsideControls->restartBike;

    if (lastGear != linkToBike->CurrentGear) {
        mainSource->PlayOneShot(gearingSound, gearingVolume);
        lastGear = linkToBike->CurrentGear;
    }

    // Rear and front share one skid source: a start on either side restarts it, a stop on
    // either side silences it, while each side's flag waits for its own stop condition.
    const float bikeSpeed = pro_bike5::bikeSpeed;
    const float stiffness = linkToBike->coll_rearWheel->sidewaysFriction.stiffness;
    if (stiffness < 0.5f && !isSkidingRear && bikeSpeed > 1.0f) {
        skidSound->Play();
        isSkidingRear = true;
    } else if ((stiffness >= 0.5f && isSkidingRear) || bikeSpeed <= 1.0f) {
        skidSound->Stop();
        isSkidingRear = false;
    }

    // Starts at frontBrakePower - 10 but stops only below frontBrakePower itself.
    const float brake = linkToBike->coll_frontWheel->brakeTorque;
    if (brake >= linkToBike->frontBrakePower - 10.0f && !isSkidingFront && bikeSpeed > 1.0f) {
        skidSound->Play();
        isSkidingFront = true;
    } else if ((brake < linkToBike->frontBrakePower && isSkidingFront) || bikeSpeed <= 1.0f) {
        skidSound->Stop();
        isSkidingFront = false;
    }
}
