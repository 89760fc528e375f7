/*
 * Each physics step compares the bike's crash flag, gear and wheel contact with what the previous
 * step kept, and turns a change into a vibration request. Start takes the first values; request()
 * decides whether it goes out and how strong.
 */
#include "input/RideVibration.h"

#include "bike/pro_bike5.h"
#include "platform/input/input.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/setting_keys.h"
#include "platform/services/settings.h"

#include <algorithm>

using namespace platform;

VELOCORE_REGISTER(RideVibration)

void RideVibration::reflect(TypeBuilder<RideVibration>& t) {
    t.field("landingDropMetres", &RideVibration::landingDropMetres, ValueRange{0.0, 100.0}).unit("m");
    t.field("landingStrength", &RideVibration::landingStrength, ValueRange{0.0, 1.0});
    t.field("landingStrengthPerMetre", &RideVibration::landingStrengthPerMetre, ValueRange{0.0, 1.0}).unit("1/m");
    t.field("landingSeconds", &RideVibration::landingSeconds, ValueRange{0.0, 5.0}).unit("s");
    t.field("crashStrength", &RideVibration::crashStrength, ValueRange{0.0, 1.0});
    t.field("crashSeconds", &RideVibration::crashSeconds, ValueRange{0.0, 5.0}).unit("s");
    t.field("gearStrength", &RideVibration::gearStrength, ValueRange{0.0, 1.0});
    t.field("gearSeconds", &RideVibration::gearSeconds, ValueRange{0.0, 5.0}).unit("s");
}

bool RideVibration::enabled() {
    const Input* in = Input::current();
    return Settings::GetFlag(setting::vibration, in && in->rawState().touchScreen);
}

void RideVibration::Start() {
    if (auto* b = gameObject().scene()->FindObjectOfType<pro_bike5>()) bike = b;
    if (bike) {
        // Taken from the bike as it is now, so its starting gear or state is not felt as a change
        // in the first step.
        wasCrashed = bike->crashed;
        lastGear = bike->CurrentGear;
    }
}

// The settings are read at every request, so a change counts from the next rumble. A strength of
// 0.75 with a stored 0.5 goes out as 0.375.
void RideVibration::request(float strength, float seconds, const char* cause) const {
    if (!enabled()) return;
    const float scale = Settings::GetFloat(setting::vibrationStrength, 1.0f, 0.0f, 1.0f);
    const Input* in = Input::current();
    if (!in || scale <= 0.0f) return;
    in->vibrate({Time::time(), std::clamp(strength * scale, 0.0f, 1.0f), seconds, cause});
}

void RideVibration::FixedUpdate() {
    pro_bike5& b = *bike;
    if (b.crashed && !wasCrashed) request(crashStrength, crashSeconds, "crash");
    wasCrashed = b.crashed;
    // A crash ends the jump without a landing, and gear changes during it are noted silently, so
    // none is felt late afterwards.
    if (b.crashed) {
        airborne = false;
        lastGear = b.CurrentGear;
        return;
    }
    if (b.CurrentGear != lastGear) request(gearStrength, gearSeconds, "gear");
    lastGear = b.CurrentGear;

    // A jump runs from both wheels leaving the ground to the first one touching it again;
    // the drop is from its highest point to where it came down.
    const float height = b.transform().position().y;
    const bool grounded = b.coll_frontWheel->isGrounded() || b.coll_rearWheel->isGrounded();
    if (!grounded) {
        // The first step in the air starts the peak afresh; later steps can only raise it.
        peakHeight = airborne ? std::max(peakHeight, height) : height;
        airborne = true;
    } else if (airborne) {
        airborne = false;
        const float drop = peakHeight - height;
        if (drop > landingDropMetres) {
            // With the header's defaults, a 2 m drop gives 0.5 + 1 * 0.25 = 0.75, and from 3 m up
            // it stays at 1.
            request(std::min(1.0f, landingStrength + (drop - landingDropMetres) * landingStrengthPerMetre),
                    landingSeconds, "landing");
        }
    }
}
