// Edge detection and axis smoothing over whatever the back end reports.
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace platform {

Input::Input(std::unique_ptr<InputBackend> backend) : source(std::move(backend)) {}

void Input::setBackend(std::unique_ptr<InputBackend> backend) {
    source = std::move(backend);
}

void Input::beginFrame(double frameClock, float dt) {
    physicalBefore = raw.keys;
    padBefore = raw.controller;
    if (source) source->poll(frameClock, raw);

    padInput = bindings_.mapController(raw.controller);
    heldBefore = heldNow;
    heldNow = bindings_.mapKeys(raw.keys) | padInput.keys | virtualKeys;
    pointerBefore = pointerNow;
    pointerNow = raw.pointer.down;
    frameEvents = std::move(raw.pointerEvents);
    raw.pointerEvents.clear();
    for (const PointerEvent& e : frameEvents) touched = touched || e.touch;
    for (const PointerEvent& e : frameEvents) {
        if (e.phase != PointerEvent::Phase::Up) last = InputSource::Pointer;
    }
    // A key or axis that changes in the same frame as a touch counts as the later of the two.
    if (raw.keys != deviceKeysBefore || raw.axisOverrides != overridesBefore) last = InputSource::Keys;
    deviceKeysBefore = raw.keys;
    overridesBefore = raw.axisOverrides;

    for (KeyAxis* axis : {&vertical, &horizontal})
        axis->value = smooth(axis->value, heldDirection(*axis), dt);
}

float Input::smooth(float value, float direction, float dt) {
    // At dt = 1/60 the step is 3 / 60 = 0.05, so a held key takes about 20 frames from 0 to full
    // deflection.
    const float step = axisRampPerSecond * dt;
    if (direction == 0.0f) {
        // Land on exactly 0: the game reads only an exact 0 as "no input".
        if (std::abs(value) <= step) return 0.0f;
        return value > 0.0f ? value - step : value + step;
    }
    // Reversing snaps to 0 first, so a counter-steer never has to unwind the old direction.
    if (value * direction < 0.0f) value = 0.0f;
    return std::clamp(value + direction * step, -1.0f, 1.0f);
}

float Input::heldDirection(const KeyAxis& axis) const {
    const bool positive = heldNow.test(keyIndex(axis.positive)) || heldNow.test(keyIndex(axis.positiveAlt));
    const bool negative = heldNow.test(keyIndex(axis.negative)) || heldNow.test(keyIndex(axis.negativeAlt));
    // Both directions at once cancel out.
    return static_cast<float>(positive) - static_cast<float>(negative);
}

const Input::KeyAxis* Input::findAxis(std::string_view name) const {
    if (name == "Vertical") return &vertical;
    if (name == "Horizontal") return &horizontal;
    return nullptr;
}

// A controller stick or trigger out of its dead zone replaces the keys' value of its axis,
// so the keyboard keeps working with a controller plugged in.
static const std::optional<float>* padAxis(const ControllerInput& pad, std::string_view name) {
    if (name == "Vertical") return &pad.vertical;
    if (name == "Horizontal") return &pad.horizontal;
    return nullptr;
}

float Input::getAxis(std::string_view name) const {
    if (auto it = raw.axisOverrides.find(std::string(name)); it != raw.axisOverrides.end()) return it->second;
    if (const auto* pad = padAxis(padInput, name); pad && *pad) return **pad;
    const KeyAxis* axis = findAxis(name);
    return axis ? axis->value : 0.0f;
}

float Input::getAxisRaw(std::string_view name) const {
    if (auto it = raw.axisOverrides.find(std::string(name)); it != raw.axisOverrides.end()) return it->second;
    if (const auto* pad = padAxis(padInput, name); pad && *pad) return **pad;
    const KeyAxis* axis = findAxis(name);
    return axis ? heldDirection(*axis) : 0.0f;
}

std::optional<BindingSource> Input::sourcePressed() const {
    for (std::size_t i = 1; i < keyCodeCount; ++i) {
        if (raw.keys.test(i) && !physicalBefore.test(i)) return BindingSource::ofKey(static_cast<KeyCode>(i));
    }
    if (!raw.controller.connected) return std::nullopt;
    for (std::size_t b = 0; b < static_cast<std::size_t>(ControllerButton::Count); ++b) {
        if (raw.controller.buttons.test(b) && !padBefore.buttons.test(b))
            return BindingSource::ofButton(static_cast<ControllerButton>(b));
    }
    // An axis counts once it passes half its travel, so a stick resting a little off centre
    // does not bind itself.
    for (std::size_t a = 0; a < static_cast<std::size_t>(ControllerAxis::Count); ++a) {
        const auto axis = static_cast<ControllerAxis>(a);
        for (int sign : {1, -1}) {
            const float now = static_cast<float>(sign) * raw.controller.axis(axis);
            const float before = static_cast<float>(sign) * padBefore.axis(axis);
            if (now > 0.5f && !(before > 0.5f)) return BindingSource::ofAxis(axis, sign);
        }
    }
    return std::nullopt;
}

void Input::releaseAll() {
    // heldNow is left alone so that the next beginFrame sees the drop as an edge. Axis overrides
    // stay in place too.
    raw.keys.reset();
    virtualKeys.reset();
    raw.pointer.down = false;
}

std::vector<CallRequest> Input::takeCalls() {
    return source ? source->takeCalls() : std::vector<CallRequest>{};
}

std::vector<AppEvent> Input::takeAppEvents() {
    return source ? source->takeAppEvents() : std::vector<AppEvent>{};
}

} // namespace platform
