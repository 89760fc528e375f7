// windSound: the rush of air at speed, on the bike object. It loops its clip on a
// source of its own and, every frame, turns it up with the square of the published
// bikeSpeed (as the air's push grows) and raises its pitch, which also brightens it, so
// 180 km/h sounds faster than 60 even with the engine at the same speed.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"

class windSound : public platform::Behaviour {
    VELOCORE_COMPONENT(windSound)
public:
    platform::Asset<platform::AudioClip> windClip; // a seamless loop
    float fullSpeed = 200.0f; // km/h: full volume from this speed on
    float restPitch = 0.6f;   // pitch at a standstill
    float fullPitch = 1.3f;   // pitch at fullSpeed

    void Start() override;
    void Update() override;

private:
    platform::Ref<platform::AudioSource> source;
};
