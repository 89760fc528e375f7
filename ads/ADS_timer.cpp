#include "ads/ADS_timer.h"

VELOCORE_REGISTER(ADS_timer)
void ADS_timer::reflect(platform::TypeBuilder<ADS_timer>& t) {
    t.field("duration", &ADS_timer::duration).unit("s");
    t.field("timeRemaining", &ADS_timer::timeRemaining).unit("s");
    t.field("isCountingDown", &ADS_timer::isCountingDown);
    t.field("adManager", &ADS_timer::adManager);
    // Only ever called as the timer's own delayed call.
    t.operation("_tick", &ADS_timer::_tick);
}

void ADS_timer::OnEnable() {
    if (isCountingDown) return;
    isCountingDown = true;
    timeRemaining = duration;
    Invoke("_tick", 1.0f);
}

void ADS_timer::_tick() {
    timeRemaining = timeRemaining - 1;
    if (timeRemaining >= 1) {
        Invoke("_tick", 1.0f);
        return;
    }
    isCountingDown = false;
    // With no ad manager this stops here, leaving the timer's object on: no further countdown.
    adManager->ShowTheVid();
    gameObject().SetActive(false);
}
