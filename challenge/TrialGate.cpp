#include "challenge/TrialGate.h"

#include "challenge/TimeTrial.h"
#include "platform/physics/collider.h"

using namespace platform;

VELOCORE_REGISTER(TrialGate)

void TrialGate::reflect(TypeBuilder<TrialGate>& t) {
    t.field("trial", &TrialGate::trial);
    t.field("kind", &TrialGate::kind);
    t.field("index", &TrialGate::index);
}

void TrialGate::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    trial->gatePassed(*this);
}
