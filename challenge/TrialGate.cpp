/*
 * Reports the player's entry into a trigger collider to the linked trial, handing over the gate
 * itself so that its kind and index can be read there.
 */
#include "challenge/TrialGate.h"

#include "challenge/TimeTrial.h"
#include "platform/physics/collider.h"

using namespace platform;

VELOCORE_REGISTER(TrialGate)

void TrialGate::reflect(TypeBuilder<TrialGate>& t) {
    t.field("trial", &TrialGate::trial);
    t.field("kind", &TrialGate::kind);
    t.field("index", &TrialGate::index, ValueRange{0.0, 1000.0});
}

void TrialGate::Awake() {
    // isFinish() matches "finish" exactly, so a spelling such as "Finish" makes a checkpoint.
    if (kind != "checkpoint" && kind != "finish")
        Log::warning("TrialGate on " + gameObject().name() + ": kind '" + kind + "' is neither checkpoint nor finish; "
                     "it counts as checkpoint " + std::to_string(index));
}

void TrialGate::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    trial->gatePassed(*this);
}
