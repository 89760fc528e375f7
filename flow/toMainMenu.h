// toMainMenu: in a riding level, Escape (the phone's back key) goes back to the main menu.
// The key counts only in the frame it goes down, so holding it loads the menu once.
#pragma once

#include "platform/core/core.h"

class toMainMenu : public platform::Behaviour {
    VELOCORE_COMPONENT(toMainMenu)
public:
    void Update() override;
};
