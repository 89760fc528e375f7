// impactSound: knocks heard when a crash throws things about, on the bike and on the
// ragdoll. Every fixed step it reads, for each rigid body of its object and the object's
// children, the hardest contact knock the physics published (the contact impulse over
// the body's mass: the speed the knock took) and plays its clip once for a knock past
// `softKnock`, as loud as the knock, at most `maxAtOnce` at a time and each body not
// again within `minInterval`, so a tumbling ragdoll does not become a drum roll.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"

#include <vector>

namespace platform {
class Rigidbody;
}

class impactSound : public platform::Behaviour {
    VELOCORE_COMPONENT(impactSound)
public:
    platform::Asset<platform::AudioClip> impact;
    float softKnock = 1.0f;    // m/s: weaker knocks are not heard
    float fullKnock = 6.0f;    // m/s: full volume
    int maxAtOnce = 3;         // impacts of this object heard at the same time
    float minInterval = 0.12f; // s between two impacts of one body

    void Start() override;
    void FixedUpdate() override;

private:
    struct Watched {
        platform::Ref<platform::Rigidbody> body;
        float quietFor = 1e9f; // s since its last impact was heard
    };
    std::vector<Watched> bodies;
    platform::Ref<platform::AudioSource> source;
};
