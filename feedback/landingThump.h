// landingThump: the bike coming down from the air, on the bike object beside pro_bike5.
// Every fixed step it watches the published wheel colliders: once both wheels have been
// off the ground for a while, the first touchdown plays the thump once, as loud as the
// speed the bike was falling at just before (a hop is not heard; a crash is the impact
// sound's business, so none while crashed).
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"

class pro_bike5;

namespace platform {
class Rigidbody;
}

class landingThump : public platform::Behaviour {
    VELOCORE_COMPONENT(landingThump)
public:
    platform::Asset<platform::AudioClip> thump;
    float minAirTime = 0.2f;      // s with both wheels off the ground before a touchdown counts
    float softImpactSpeed = 1.5f; // m/s falling: slower than this is not heard
    float fullImpactSpeed = 5.0f; // m/s falling: full volume (a drop of about 1.3 m)

    void Start() override;
    void FixedUpdate() override;

private:
    platform::Ref<pro_bike5> linkToBike;
    platform::Ref<platform::Rigidbody> body;
    platform::Ref<platform::AudioSource> source;
    float airTime = 0.0f;   // s since both wheels left the ground
    float fallSpeed = 0.0f; // m/s downward at the last step in the air
};
