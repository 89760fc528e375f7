// Wind by speed; see windSound.h.
#include "feedback/windSound.h"

#include "bike/pro_bike5.h"

#include <algorithm>

using namespace platform;

VELOCORE_REGISTER(windSound)
void windSound::reflect(TypeBuilder<windSound>& t) {
    t.field("windClip", &windSound::windClip);
    t.field("fullSpeed", &windSound::fullSpeed).unit("km/h");
    t.field("restPitch", &windSound::restPitch);
    t.field("fullPitch", &windSound::fullPitch);
}

void windSound::Start() {
    AudioSource& s = gameObject().AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.loop = true;
    s.clip = windClip;
    // Silent until Update sets the first volume; the loop then runs on and is never restarted.
    s.volume = 0.0f;
    s.pitch = restPitch;
    s.Play();
    source = &s;
}

void windSound::Update() {
    const float u = std::clamp(pro_bike5::bikeSpeed / std::max(fullSpeed, 1.0f), 0.0f, 1.0f);
    // Squaring keeps low speeds quiet: 100 km/h of 200 gives u = 0.5 and volume 0.25, while the
    // pitch, linear in u, is already halfway at 0.95.
    source->volume = u * u;
    source->pitch = restPitch + (fullPitch - restPitch) * u;
}
