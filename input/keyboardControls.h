// keyboardControls: the every-frame keyboard and axis handler of a riding level.
// It polls the input kit and writes all nine fields of the control hub while the keys are
// in use (the touch controls own the hub after a touch until a key moves again); the bike
// reads them in its next fixed steps. It keeps when the last reverse press came, so the
// request outlives frames that run no fixed step, and whether it has the keys page up.
#pragma once

#include "platform/core/core.h"

class controlHub;

class keyboardControls : public platform::Behaviour {
    VELOCORE_COMPONENT(keyboardControls)
public:
    platform::Ref<platform::GameObject> cfObj;  // hidden while L is held, shown again after
    platform::Ref<platform::GameObject> ccpage; // the keys page: shown while L is held

    void Start() override;
    void Update() override;

private:
    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
    long long reverseAskedAtStep = -1; // fixed-step count at the press; -1: no request kept
    long long restartHeldAtStep = -1;     // fixed-step count in the last frame R was held; -1: none
    long long fullRestartHeldAtStep = -1; // the same for right Shift
    bool pageOpen = false;             // the keys page is up because L is held
};
