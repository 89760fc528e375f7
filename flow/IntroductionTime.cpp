#include "flow/IntroductionTime.h"

using namespace platform;

VELOCORE_REGISTER(IntroductionTime)

void IntroductionTime::reflect(TypeBuilder<IntroductionTime>& t) {
    t.field("clip", &IntroductionTime::clip);
    t.field("blackFade", &IntroductionTime::blackFade);
    t.field("fakePage", &IntroductionTime::fakePage);
}

void IntroductionTime::Start() { StartCoroutine(intro()); }

// Without a clip the routine ends before its wait: the page stays and the fade never shows.
Routine IntroductionTime::intro() {
    if (!clip) co_return;
    co_await WaitForSeconds(clip->length);
    Log::info("Time ended");
    blackFade->SetActive(true);
    fakePage->SetActive(false);
}
