// Landing thumps; see landingThump.h.
#include "feedback/landingThump.h"

#include "bike/pro_bike5.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

#include <algorithm>

using namespace platform;

VELOCORE_REGISTER(landingThump)
void landingThump::reflect(TypeBuilder<landingThump>& t) {
    t.field("thump", &landingThump::thump);
    t.field("minAirTime", &landingThump::minAirTime).unit("s");
    t.field("softImpactSpeed", &landingThump::softImpactSpeed).unit("m/s");
    t.field("fullImpactSpeed", &landingThump::fullImpactSpeed).unit("m/s");
}

void landingThump::Start() {
    linkToBike = GetComponent<pro_bike5>();
    body = GetComponent<Rigidbody>();
    AudioSource& s = gameObject().AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.loop = false;
    s.clip = thump;
    source = &s;
}

void landingThump::FixedUpdate() {
    // One wheel touching is enough to end the flight.
    const bool grounded = linkToBike->coll_frontWheel->isGrounded() || linkToBike->coll_rearWheel->isGrounded();
    if (!grounded) {
        airTime += Time::deltaTime();
        // Sampled in each airborne step because the touchdown itself may already have slowed the
        // body; while the bike rises this is 0.
        fallSpeed = std::max(0.0f, -body->velocity().y);
        return;
    }
    if (airTime >= minAirTime && !linkToBike->crashed && fallSpeed > softImpactSpeed) {
        // With the default limits a fall of 3.25 m/s plays at 1.75 / 3.5 = 0.5.
        const float loudness = std::min(1.0f, (fallSpeed - softImpactSpeed) / std::max(fullImpactSpeed - softImpactSpeed, 0.01f));
        source->PlayOneShot(thump, loudness);
    }
    // Cleared on every grounded step, heard or not, so the thump plays once per flight and short
    // hops do not add up to minAirTime.
    airTime = 0.0f;
    fallSpeed = 0.0f;
}
