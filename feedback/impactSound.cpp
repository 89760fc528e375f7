// Crash impacts; see impactSound.h.
#include "feedback/impactSound.h"

#include "platform/physics/rigidbody.h"

#include <algorithm>

using namespace platform;

VELOCORE_REGISTER(impactSound)
void impactSound::reflect(TypeBuilder<impactSound>& t) {
    t.field("impact", &impactSound::impact);
    t.field("softKnock", &impactSound::softKnock).unit("m/s");
    t.field("fullKnock", &impactSound::fullKnock).unit("m/s");
    t.field("maxAtOnce", &impactSound::maxAtOnce);
    t.field("minInterval", &impactSound::minInterval).unit("s");
}

namespace {
void collect(Transform& t, std::vector<Rigidbody*>& out) {
    for (Rigidbody* rb : t.gameObject().GetComponents<Rigidbody>()) out.push_back(rb);
    for (int i = 0; i < t.childCount(); ++i) collect(*t.GetChild(i), out);
}
} // namespace

void impactSound::Start() {
    std::vector<Rigidbody*> found;
    collect(transform(), found);
    // The bodies are gathered once, so one added below this object later is not watched.
    for (Rigidbody* rb : found) bodies.push_back({rb});
    AudioSource& s = gameObject().AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.loop = false;
    s.clip = impact;
    source = &s;
}

void impactSound::FixedUpdate() {
    const float dt = Time::deltaTime();
    for (Watched& w : bodies) {
        w.quietFor += dt;
        if (!w.body) continue;
        // An impulse of 300 on a mass of 150 is a knock of 2 m/s. The floor on the mass prevents a
        // division by zero.
        const float knock = w.body->contactImpulse() / std::max(w.body->mass, 0.01f);
        if (knock < softKnock || w.quietFor < minInterval) continue;
        // The source is this object's own and the cap is shared by its bodies, so once it is full
        // no later body could play either.
        if (static_cast<int>(source->oneShots().size()) >= maxAtOnce) break;
        // With the default limits a knock of 3.5 m/s plays at (3.5 - 1) / (6 - 1) = 0.5.
        source->PlayOneShot(impact, std::min(1.0f, (knock - softKnock) / std::max(fullKnock - softKnock, 0.01f)));
        w.quietFor = 0.0f;
    }
}
