// tyreSound: the tyres rolling, on the bike object beside pro_bike5. One looping source
// per surface (asphalt hums, dirt crackles, grass swishes); every frame each wheel on
// the ground adds half of the speed's loudness to the surface its contact touches
// (groundSurface), and the sources move toward those volumes, so a wheel running off
// the road onto the grass is heard to. Pitch rises with the published bikeSpeed.
#pragma once

#include "feedback/groundSurface.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"

#include <array>

class pro_bike5;

class tyreSound : public platform::Behaviour {
    VELOCORE_COMPONENT(tyreSound)
public:
    platform::Asset<platform::AudioClip> asphalt; // seamless loops, one per surface
    platform::Asset<platform::AudioClip> dirt;
    platform::Asset<platform::AudioClip> grass;
    GroundKind defaultSurface = GroundKind::Asphalt; // ground that names no surface
    float fullSpeed = 150.0f; // km/h: full volume from this speed on
    float restPitch = 0.7f;   // pitch when barely rolling
    float fullPitch = 1.4f;   // pitch at fullSpeed
    float fadeTime = 0.08f;   // s: how fast a surface comes in and goes out

    void Start() override;
    void Update() override;

private:
    platform::Ref<pro_bike5> linkToBike;
    std::array<platform::Ref<platform::AudioSource>, 3> sources; // by GroundKind
};
