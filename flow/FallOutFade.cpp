/*
 * Compares the bike's height with floorY each frame; the first time it is lower, a latch is set
 * that nothing here clears, so the fade runs on even if the bike comes back up.
 */
#include "flow/FallOutFade.h"

#include "bike/pro_bike5.h"
#include "camera/camSwitcher.h"

#include <algorithm>

using namespace platform;

VELOCORE_REGISTER(FallOutFade)

void FallOutFade::reflect(TypeBuilder<FallOutFade>& t) {
    t.field("floorY", &FallOutFade::floorY).unit("m");
    t.field("fadeSeconds", &FallOutFade::fadeSeconds).unit("s");
    t.field("chaseCamera", &FallOutFade::chaseCamera);
    t.field("cover", &FallOutFade::cover);
}

void FallOutFade::Update() {
    // The search repeats each frame until a bike exists.
    if (!bike) {
        if (Scene* s = gameObject().scene()) bike = s->FindObjectOfType<pro_bike5>();
        if (!bike) return;
    }
    if (!fell) {
        if (bike->transform().position().y >= floorY) return;
        fell = true;
        if (chaseCamera) chaseCamera->setEnabled(false);
    }
    // At 0.6 s, a 0.03 s frame adds 0.05.
    shown = fadeSeconds > 0.0f ? std::min(1.0f, shown + Time::deltaTime() / fadeSeconds) : 1.0f;
    Image& image = *cover;
    if (!image.gameObject().activeSelf()) image.gameObject().SetActive(true);
    image.color.a = shown;
}
