/*
 * Latches on the first Space press, then writes the same whole-number torque to two wheel
 * colliders on each Update; nothing here clears the latch.
 */
#include "input/carScript.h"

#include "platform/input/input.h"

using namespace platform;

VELOCORE_REGISTER(carScript)

void carScript::reflect(TypeBuilder<carScript>& t) {
    t.field("wheelRR", &carScript::wheelRR);
    t.field("wheelRL", &carScript::wheelRL);
    t.field("enginePower", &carScript::enginePower).unit("N*m");
}

void carScript::Update() {
    if (Input::GetKeyDown(KeyCode::Space)) go = true;
    if (!go) return;
    wheelRR->motorTorque = static_cast<float>(enginePower);
    wheelRL->motorTorque = static_cast<float>(enginePower);
}
