// InputSettings: hands the player's stored control choices (bindings, controller dead zone
// and sensitivity) to the input kit. It applies them when its object is created, so every
// level and the menu start with what is stored; the settings page applies them again after
// each change. Without a settings file the README's tables hold.
#pragma once

#include "platform/core/core.h"

class InputSettings : public platform::Behaviour {
    VELOCORE_COMPONENT(InputSettings)
public:
    void Awake() override;
    void Apply() { applyStored(); }

    // The stored choices into the running input kit (nothing happens without one).
    static void applyStored();
};
