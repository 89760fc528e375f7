/*
 * Open and Close are mirror images that set both states outright, so repeating a call changes
 * nothing; panel must be set, an empty opener is skipped.
 */
#include "flow/PanelSwitch.h"

using namespace platform;

VELOCORE_REGISTER(PanelSwitch)

void PanelSwitch::reflect(TypeBuilder<PanelSwitch>& t) {
    t.field("panel", &PanelSwitch::panel);
    t.field("opener", &PanelSwitch::opener);
    t.operation("Open", &PanelSwitch::Open);
    t.operation("Close", &PanelSwitch::Close);
}

void PanelSwitch::Open() {
    panel->SetActive(true);
    if (opener) opener->SetActive(false);
}

void PanelSwitch::Close() {
    panel->SetActive(false);
    if (opener) opener->SetActive(true);
}
