#include "input/keyboardControls.h"

#include "bike/controlHub.h"
#include "platform/input/input.h"

using platform::Input;
using platform::KeyCode;

VELOCORE_REGISTER(keyboardControls)

void keyboardControls::reflect(platform::TypeBuilder<keyboardControls>& t) {
    t.field("cfObj", &keyboardControls::cfObj);
    t.field("ccpage", &keyboardControls::ccpage);
}

void keyboardControls::Start() {
    controlHub::find(ctrlHub, outsideControls);
}

namespace {

// The throttle key's share of the hub's range is 1 / kThrottleKeyDivisor = 0.8993, just
// under the bike's 0.9 full-throttle threshold (a plain number, no unit).
constexpr float kThrottleKeyDivisor = 1.112f;
// Mass shift moved per frame while its key is held (hub units, -1..1).
constexpr float kShiftPerFrame = 0.1f;

// A per-frame ramp: the step is per frame, not per second, so it runs faster at
// higher frame rates. Neither key held snaps straight back to exactly 0.
float rampShift(float value, bool up, bool down) {
    if (up) {
        value += kShiftPerFrame;
        if (value > 1.0f) value = 1.0f;
    }
    if (down) {
        value -= kShiftPerFrame;
        if (value < -1.0f) value = -1.0f;
    }
    if (!up && !down) value = 0.0f;
    return value;
}

// True while `held`, and after it until a fixed step has run since the last frame it was
// held in; `heldAtStep` keeps that step count (-1: not held).
bool heldUntilAStep(bool held, long long& heldAtStep) {
    const long long now = platform::Time::fixedStepCount();
    if (held) {
        heldAtStep = now;
        return true;
    }
    if (heldAtStep >= 0 && now == heldAtStep) return true;
    heldAtStep = -1;
    return false;
}

} // namespace

void keyboardControls::Update() {
    // The keys page shows while L is held and closes when it is let go, the HUD coming back;
    // only a page this component opened is closed, so a scene's own use of the two objects stays.
    if (Input::GetKey(KeyCode::L)) {
        cfObj->SetActive(false);
        ccpage->SetActive(true);
        pageOpen = true;
    } else if (pageOpen) {
        pageOpen = false;
        ccpage->SetActive(false);
        cfObj->SetActive(true);
    }

    // The keyboard (and a controller, which the kit reads as keys and axes) shares the hub with
    // the touch controls: it writes while one of its keys or axes is in use, or while it was the
    // last thing the player moved. Otherwise the hub holds what a touch control set there, which
    // rewriting it every frame would undo; a held key always wins over a finger.
    const Input* in = Input::current();
    const bool keysInUse = !in || in->lastSource() != platform::InputSource::Pointer || in->anyDeviceKeyHeld() ||
                           Input::GetAxis("Vertical") != 0.0f || Input::GetAxis("Horizontal") != 0.0f;
    if (!keysInUse) {
        reverseAskedAtStep = -1;
        return;
    }

    controlHub& hub = *outsideControls;
    // The axis alone stays just under the full-throttle threshold; braking passes through
    // at full size. Key 2 is the full-throttle key.
    if (!Input::GetKey(KeyCode::Alpha2)) {
        hub.Vertical = Input::GetAxis("Vertical") / kThrottleKeyDivisor;
        if (Input::GetAxis("Vertical") < 0.0f) hub.Vertical *= kThrottleKeyDivisor;
    }
    hub.Horizontal = Input::GetAxis("Horizontal");
    if (Input::GetKey(KeyCode::Alpha2)) hub.Vertical = 1.0f;

    hub.VerticalMassShift = rampShift(hub.VerticalMassShift, Input::GetKey(KeyCode::F), Input::GetKey(KeyCode::V));
    hub.HorizontalMassShift =
        rampShift(hub.HorizontalMassShift, Input::GetKey(KeyCode::E), Input::GetKey(KeyCode::Q));

    if (Input::GetKeyDown(KeyCode::Z)) hub.ESPMode = !hub.ESPMode;
    hub.rearBrakeOn = Input::GetKey(KeyCode::X);
    // A restart tapped for a frame that runs no fixed step would reach the rider (every frame)
    // but not the bike (every fixed step), leaving the rider off a bike still lying down. So
    // the request is held until a fixed step has run after the last frame it was pressed in.
    hub.restartBike = heldUntilAStep(Input::GetKey(KeyCode::R), restartHeldAtStep);
    hub.fullRestartBike = heldUntilAStep(Input::GetKey(KeyCode::RightShift), fullRestartHeldAtStep);
    // The bike reads the request in its fixed steps, which run before this frame's Update; a
    // frame that runs none would drop a one-frame request unseen. So a press is kept until a
    // fixed step has run after it, then lapses as before (a request while rolling is not kept).
    if (Input::GetKeyDown(KeyCode::C)) {
        hub.reverse = true;
        reverseAskedAtStep = platform::Time::fixedStepCount();
    } else if (reverseAskedAtStep < 0 || platform::Time::fixedStepCount() != reverseAskedAtStep) {
        hub.reverse = false;
        reverseAskedAtStep = -1;
    }
}
