// Tyres by surface; see tyreSound.h.
#include "feedback/tyreSound.h"

#include "bike/pro_bike5.h"
#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

using namespace platform;

VELOCORE_REGISTER(tyreSound)
void tyreSound::reflect(TypeBuilder<tyreSound>& t) {
    t.field("asphalt", &tyreSound::asphalt);
    t.field("dirt", &tyreSound::dirt);
    t.field("grass", &tyreSound::grass);
    t.field("defaultSurface", &tyreSound::defaultSurface);
    t.field("fullSpeed", &tyreSound::fullSpeed).unit("km/h");
    t.field("restPitch", &tyreSound::restPitch);
    t.field("fullPitch", &tyreSound::fullPitch);
    t.field("fadeTime", &tyreSound::fadeTime).unit("s");
}

void tyreSound::Start() {
    linkToBike = GetComponent<pro_bike5>();
    // The order must follow GroundKind's numeric values, because Update uses that value as the
    // index into sources.
    const Asset<AudioClip>* clips[3] = {&asphalt, &dirt, &grass};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource& s = gameObject().AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = true;
        s.clip = *clips[i];
        // Each loop starts silent and keeps running, so Update only has to move volume and pitch
        // and never starts or stops a clip.
        s.volume = 0.0f;
        s.Play();
        sources[i] = &s;
    }
}

void tyreSound::Update() {
    // Speed as a share of fullSpeed: 75 km/h of 150 gives 0.5. The floor of 1 keeps a zero
    // fullSpeed from dividing by zero.
    const float u = std::clamp(pro_bike5::bikeSpeed / std::max(fullSpeed, 1.0f), 0.0f, 1.0f);
    std::array<float, 3> target{};
    for (WheelCollider* wheel : {linkToBike->coll_frontWheel.get(), linkToBike->coll_rearWheel.get()}) {
        WheelHit hit;
        if (!wheel || !wheel->GetGroundHit(hit)) continue;
        // At u = 0.5 two wheels on asphalt add up to 0.5, while one on asphalt and one on grass
        // give 0.25 each. An airborne wheel adds nothing, so a jump fades the tyres out.
        target[static_cast<std::size_t>(groundSurface::at(hit.collider, hit.point, defaultSurface))] += 0.5f * u;
    }
    // Frame-rate independent easing toward the targets.
    const float dt = Time::deltaTime();
    // With fadeTime 0.08, a 0.02 s frame closes about 22% of the gap; zero fadeTime jumps straight
    // to the target.
    const float k = fadeTime > 0.0f ? 1.0f - std::exp(-dt / fadeTime) : 1.0f;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource& s = *sources[i];
        s.volume += k * (target[i] - s.volume);
        s.pitch = restPitch + (fullPitch - restPitch) * u;
    }
}
