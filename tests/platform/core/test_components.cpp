// Registration of the core tests' components.
#include "test_components.h"

// Registers the two test components and exposes their fields and operations by string name;
// Recorder's journal, fixedSteps and updates, like NeedsBuddy's before and after counters, stay
// out of reflection.
VELOCORE_REGISTER(Recorder)
void Recorder::reflect(platform::TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label);
    t.field("buddy", &Recorder::buddy);
    t.field("buddyTransform", &Recorder::buddyTransform);
    t.field("number", &Recorder::number);
    t.field("curve", &Recorder::curve);
    t.operation("Poke", &Recorder::Poke);
    t.operation("SetNumber", &Recorder::SetNumber);
}

VELOCORE_REGISTER(NeedsBuddy)
void NeedsBuddy::reflect(platform::TypeBuilder<NeedsBuddy>& t) { t.field("buddy", &NeedsBuddy::buddy); }
