/*
 * Exposes the hub's input fields by name and finds the hub through its object's name, for callers
 * that keep the references.
 */
#include "bike/controlHub.h"

VELOCORE_REGISTER(controlHub)

void controlHub::reflect(platform::TypeBuilder<controlHub>& t) {
    t.field("Vertical", &controlHub::Vertical);
    t.field("Horizontal", &controlHub::Horizontal);
    t.field("VerticalMassShift", &controlHub::VerticalMassShift);
    t.field("HorizontalMassShift", &controlHub::HorizontalMassShift);
    t.field("ESPMode", &controlHub::ESPMode);
    t.field("rearBrakeOn", &controlHub::rearBrakeOn);
    t.field("restartBike", &controlHub::restartBike);
    t.field("fullRestartBike", &controlHub::fullRestartBike);
    t.field("reverse", &controlHub::reverse);
}

void controlHub::find(platform::Ref<platform::GameObject>& object, platform::Ref<controlHub>& hub) {
    object = platform::GameObject::Find(objectName);
    // Without the object, `object` has already been overwritten when this dereference throws,
    // while `hub` keeps its old value.
    hub = object->GetComponent<controlHub>();
}

bool controlHub::findIfPresent(platform::Ref<platform::GameObject>& object, platform::Ref<controlHub>& hub) {
    platform::GameObject* found = platform::GameObject::Find(objectName);
    // Returns before writing either argument, so both keep whatever the caller passed in.
    if (!found) return false;
    object = found;
    hub = found->GetComponent<controlHub>();
    // True vouches for the object only; the component lookup goes unchecked.
    return true;
}
