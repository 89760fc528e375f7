// PanelSwitch: opens and closes a panel for the buttons of a screen, and hides the button
// that opened it while the panel shows (the pause button while the pause panel is up).
#pragma once

#include "platform/core/core.h"

class PanelSwitch : public platform::Behaviour {
    VELOCORE_COMPONENT(PanelSwitch)
public:
    platform::Ref<platform::GameObject> panel;
    platform::Ref<platform::GameObject> opener; // may stay empty

    void Open();
    void Close();
};
