// PauseM: the operations of a level's pause panel: stop and resume time, restart the
// level, pick the graphics quality, quit. Showing and hiding the panel is the panel
// buttons' own business. Pause and UnPause set the time scale; they do not count.
#pragma once

#include "platform/core/core.h"

class PauseM : public platform::Behaviour {
    VELOCORE_COMPONENT(PauseM)
public:
    void Pause();
    void UnPause();
    // Leaves the time scale as it is: the reloaded level's camera switcher sets it to 1.
    void RestartScene();
    void ChangeGraph(int index);
    void QuitGame();
};
