// bike_sound: the ridden bike's voice, on the bike object beside pro_bike5. Two
// looping engine layers cross-fade and rise in pitch with engine speed (the idle layer
// on the object's first audio source, the high layer on a source added here), the
// start sound plays at set-up and at every restart, a click at every gear change, and
// one shared skid source starts when the rear wheel slides or the front brake bites.
// It reads the bike's published state every frame and writes only to audio sources.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"

class controlHub;
class pro_bike5;

class bike_sound : public platform::Behaviour {
    VELOCORE_COMPONENT(bike_sound)
public:
    platform::Ref<pro_bike5> linkToBike;
    int lastGear = 0; // the gear last heard
    bool restartWasHeld = false; // the hub's restart flag in the last frame

private:
    platform::Ref<platform::AudioSource> highRPMAudio;
    platform::Ref<platform::AudioSource> skidSound;

public:
    platform::Asset<platform::AudioClip> engineStartSound;
    platform::Asset<platform::AudioClip> gearingSound;
    platform::Asset<platform::AudioClip> IdleRPM;
    platform::Asset<platform::AudioClip> highRPM;
    platform::Asset<platform::AudioClip> skid;
    // The gear sound's loudness against the main source's own volume (a scale on the
    // one-shot; the audio layer still caps the sum at full volume).
    float gearingVolume = 1.0f;
    bool isSkidingFront = false;
    bool isSkidingRear = false;

private:
    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
    // The object's first audio source (placed by the scene author before this component),
    // taken once at set-up.
    platform::Ref<platform::AudioSource> mainSource;

public:
    void Start() override;
    void Update() override;

private:
    platform::Routine playEngineWorkSound();
};
