// FocusPause: a riding level pauses itself and shows its pause panel when the game loses
// the input focus (another app comes up, a phone call), as players expect on phones.
// Getting the focus back leaves the game paused: the player resumes from the panel.
#pragma once

#include "platform/core/core.h"

class PauseM;

class FocusPause : public platform::Behaviour {
    VELOCORE_COMPONENT(FocusPause)
public:
    platform::Ref<PauseM> pauseMenu;                // whose Pause is called
    platform::Ref<platform::GameObject> pausePanel; // shown on focus loss
    platform::Ref<platform::GameObject> pauseButton; // hidden while the panel shows

    void Update() override;

private:
    bool hadFocus = true;
};
