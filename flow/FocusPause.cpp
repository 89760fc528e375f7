#include "flow/FocusPause.h"

#include "flow/PauseM.h"
#include "platform/services/application.h"

using namespace platform;

VELOCORE_REGISTER(FocusPause)

void FocusPause::reflect(TypeBuilder<FocusPause>& t) {
    t.field("pauseMenu", &FocusPause::pauseMenu);
    t.field("pausePanel", &FocusPause::pausePanel);
    t.field("pauseButton", &FocusPause::pauseButton);
}

// Update runs at time scale 0 too, so a loss while already paused changes nothing harmful.
void FocusPause::Update() {
    const bool focused = Application::isFocused();
    const bool lost = hadFocus && !focused;
    hadFocus = focused;
    if (!lost) return;
    pauseMenu->Pause();
    pausePanel->SetActive(true);
    if (pauseButton) pauseButton->SetActive(false);
}
