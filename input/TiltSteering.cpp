#include "input/TiltSteering.h"

#include "bike/controlHub.h"
#include "input/mobileControls.h"
#include "input/touchPedal.h"
#include "platform/input/input.h"
#include "platform/services/setting_keys.h"
#include "platform/services/settings.h"

#include <algorithm>
#include <cmath>

using namespace platform;

VELOCORE_REGISTER(TiltSteering)

void TiltSteering::reflect(TypeBuilder<TiltSteering>& t) {
    t.field("fullLockDegrees", &TiltSteering::fullLockDegrees, ValueRange{1.0, 90.0}).unit("deg");
    t.field("calibrationSeconds", &TiltSteering::calibrationSeconds, ValueRange{0.0, 5.0}).unit("s");
    t.field("gyroTimeConstant", &TiltSteering::gyroTimeConstant, ValueRange{0.0, 5.0}).unit("s");
    t.operation("Calibrate", &TiltSteering::Calibrate);
}

namespace {

constexpr float degreesPerRadian = 57.29578f;

// A reading in the device's portrait axes turned into the screen's axes (x right, y up) for
// the way the landscape screen is held.
glm::vec3 toScreen(const glm::vec3& a, ScreenOrientation o) {
    switch (o) {
    case ScreenOrientation::Landscape: return {-a.y, a.x, a.z}; // right side up: device x points up
    case ScreenOrientation::LandscapeFlipped: return {a.y, -a.x, a.z};
    case ScreenOrientation::Portrait: return a;
    case ScreenOrientation::PortraitFlipped: return {-a.x, -a.y, a.z};
    }
    return a;
}

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

} // namespace

void TiltSteering::Start() {
    controlHub::find(ctrlHub, outsideControls);
    if (auto* sticks = gameObject().scene()->FindObjectOfType<mobileControls>()) touchSticks = sticks;
}

void TiltSteering::Calibrate() {
    calibrationLeft = calibrationSeconds;
    restSum = 0.0;
    samples = 0;
}

bool TiltSteering::takenOver() const {
    const Input* in = Input::current();
    // A controller stick, a steer key, or a script's axis line: the player steers by hand.
    if (in && (in->controllerSteering() || in->getAxisRaw("Horizontal") != 0.0f)) return true;
    if (touchPedal::steeringHeld()) return true;
    return touchSticks && touchSticks->rightValue() != Vector3(0.0f);
}

void TiltSteering::LateUpdate() {
    const bool on = Settings::GetFlag(setting::tiltSteering, false);
    if (on && !wasOn) {
        haveAngle = false;
        Calibrate();
    }
    wasOn = on;
    if (!on) return;
    const Input* in = Input::current();
    if (!in || !in->motion().accelerometer) return;
    const MotionState& motion = in->motion();

    // The turn about the screen's normal: where gravity lies in the screen's plane. Tilting
    // the screen back only shortens that vector, it does not turn it.
    const glm::vec3 g = toScreen(*motion.accelerometer, motion.orientation);
    if (std::hypot(g.x, g.y) < 1.0f) return; // lying flat: no roll to read
    const float measured = std::atan2(-g.x, g.y) * degreesPerRadian;
    const float dt = Time::unscaledDeltaTime();
    if (!haveAngle) {
        roll = measured;
        haveAngle = true;
    } else if (motion.gyro && gyroTimeConstant > 0.0f) {
        // The gyro follows quick turns without the accelerometer's shake; the accelerometer
        // keeps it from drifting. A clockwise turn (steering right) is about -z.
        const float predicted = roll - motion.gyro->z * degreesPerRadian * dt;
        const float k = gyroTimeConstant / (gyroTimeConstant + dt);
        roll = measured + wrapDegrees(predicted - measured) * k;
    } else {
        roll = measured;
    }

    controlHub& hub = *outsideControls;
    if (calibrationLeft > 0.0f || samples == 0) {
        restSum += roll;
        ++samples;
        rest = static_cast<float>(restSum / samples);
        calibrationLeft -= dt;
        if (!takenOver()) hub.Horizontal = 0.0f;
        return;
    }
    if (takenOver()) return;

    const float deadZone = Settings::GetFloat(setting::tiltDeadZone, setting::defaultTiltDeadZone, 0.0f, 15.0f);
    const float sensitivity =
        Settings::GetFloat(setting::tiltSensitivity, setting::defaultTiltSensitivity, 0.25f, 3.0f);
    const float relative = wrapDegrees(roll - rest);
    const float beyond = std::abs(relative) - deadZone;
    // Exactly 0 inside the dead zone: the bike reads only an exact 0 as straight ahead.
    hub.Horizontal = beyond <= 0.0f ? 0.0f
                                    : std::copysign(std::min(1.0f, beyond / fullLockDegrees * sensitivity), relative);
}
