// Tyre marks behind a sliding or hard-braked wheel; see skidMarks.h.
#include "feedback/skidMarks.h"

#include "bike/pro_bike5.h"

using namespace platform;

VELOCORE_REGISTER(skidMarks)
void skidMarks::reflect(TypeBuilder<skidMarks>& t) {
    t.field("linkToBike", &skidMarks::linkToBike);
    t.field("skidMarkDecal", &skidMarks::skidMarkDecal);
}

void skidMarks::Start() { linkToBike = GetComponent<pro_bike5>(); }

void skidMarks::FixedUpdate() {
    pro_bike5& bike = *linkToBike;
    // The same conditions as the skid sound's starts.
    if (bike.coll_rearWheel->sidewaysFriction.stiffness < 0.5f && pro_bike5::bikeSpeed > 1.0f &&
        bike.coll_rearWheel->GetGroundHit(hit)) {
        placeMark(1.0f);
    }
    if (bike.coll_frontWheel->brakeTorque >= bike.frontBrakePower - 10.0f && pro_bike5::bikeSpeed > 1.0f &&
        bike.coll_frontWheel->GetGroundHit(hit)) {
        placeMark(0.6f);
    }
}

void skidMarks::placeMark(float width) {
    skidMarkPos = hit.point + Vector3(0.0f, 0.02f, 0.0f);
    // The template itself carries the width, so later copies keep it until the next mark.
    const Vector3 scale = skidMarkDecal->localScale();
    skidMarkDecal->setLocalScale(Vector3(width, scale.y, scale.z));
    // The very first mark of the ride only records where it was.
    if (lastSkidMarkPos != Vector3(0.0f)) {
        relativePos = lastSkidMarkPos - skidMarkPos;
        rotationToLastSkidmark = Rotation::LookRotation(relativePos, kUp);
        gameObject().scene()->Instantiate(skidMarkDecal->gameObject(), skidMarkPos, rotationToLastSkidmark);
    }
    lastSkidMarkPos = skidMarkPos;
}
