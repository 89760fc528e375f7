// The binding tables and their text form; see input_bindings.h.
#include "platform/input/input_bindings.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using K = KeyCode;
using B = ControllerButton;
using A = ControllerAxis;

// One row of the table. In each row gameKey is also the first default source, so with the default
// bindings a held game key still reads as itself.
struct ActionInfo {
    std::string_view name;
    KeyCode gameKey;
    std::vector<BindingSource> defaults;
};

// Rows are found by the number of their InputAction, so they must stay in enum order: swapping two
// rows would swap both the names and the bindings of those actions. The table is built on the
// first call and lives until the program ends, which is why defaults() can hand out references
// into it.
const std::array<ActionInfo, inputActionCount>& table() {
    static const std::array<ActionInfo, inputActionCount> t = {{
        {"Throttle", K::UpArrow,
         {BindingSource::ofKey(K::UpArrow), BindingSource::ofKey(K::W), BindingSource::ofAxis(A::LeftY, 1),
          BindingSource::ofAxis(A::RightTrigger, 1)}},
        {"Brake", K::DownArrow,
         {BindingSource::ofKey(K::DownArrow), BindingSource::ofKey(K::S), BindingSource::ofAxis(A::LeftY, -1),
          BindingSource::ofAxis(A::LeftTrigger, 1)}},
        {"SteerLeft", K::LeftArrow,
         {BindingSource::ofKey(K::LeftArrow), BindingSource::ofKey(K::A), BindingSource::ofAxis(A::LeftX, -1)}},
        {"SteerRight", K::RightArrow,
         {BindingSource::ofKey(K::RightArrow), BindingSource::ofKey(K::D), BindingSource::ofAxis(A::LeftX, 1)}},
        {"FullThrottle", K::Alpha2, {BindingSource::ofKey(K::Alpha2), BindingSource::ofButton(B::A)}},
        {"RearBrake", K::X, {BindingSource::ofKey(K::X), BindingSource::ofButton(B::B)}},
        {"WeightForward", K::F, {BindingSource::ofKey(K::F), BindingSource::ofButton(B::DpadUp)}},
        {"WeightBack", K::V, {BindingSource::ofKey(K::V), BindingSource::ofButton(B::DpadDown)}},
        {"LeanLeft", K::Q, {BindingSource::ofKey(K::Q), BindingSource::ofButton(B::LeftShoulder)}},
        {"LeanRight", K::E, {BindingSource::ofKey(K::E), BindingSource::ofButton(B::RightShoulder)}},
        {"Stability", K::Z, {BindingSource::ofKey(K::Z), BindingSource::ofButton(B::Y)}},
        {"Reverse", K::C, {BindingSource::ofKey(K::C), BindingSource::ofButton(B::X)}},
        {"Restart", K::R, {BindingSource::ofKey(K::R), BindingSource::ofButton(B::Back)}},
        {"FullRestart", K::RightShift, {BindingSource::ofKey(K::RightShift), BindingSource::ofButton(B::RightStick)}},
    }};
    return t;
}

// Controller buttons with a fixed meaning outside riding (menus, the keys page); they give
// way when the player binds the button to an action.
constexpr std::pair<ControllerButton, KeyCode> fixedButtons[] = {
    {B::Start, K::Escape}, // pause / back
    {B::DpadLeft, K::L},   // the page of keys
    {B::LeftStick, K::Space},
};

// The analog actions and the axis each drives, with its sign.
struct AnalogAction {
    // vertical picks the output axis: true adds to ControllerInput::vertical, false to horizontal.
    InputAction action;
    bool vertical;
    float sign;
};
constexpr AnalogAction analogActions[] = {
    {InputAction::Throttle, true, 1.0f},
    {InputAction::Brake, true, -1.0f},
    {InputAction::SteerLeft, false, -1.0f},
    {InputAction::SteerRight, false, 1.0f},
};

} // namespace

InputBindings::InputBindings() { resetToDefaults(); }

std::string_view InputBindings::actionName(InputAction action) {
    return table()[static_cast<std::size_t>(action)].name;
}

// The match is exact and case-sensitive; an unknown name gives nothing.
std::optional<InputAction> InputBindings::actionFromName(std::string_view name) {
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        if (table()[i].name == name) return static_cast<InputAction>(i);
    }
    return std::nullopt;
}

KeyCode InputBindings::gameKey(InputAction action) { return table()[static_cast<std::size_t>(action)].gameKey; }

const std::vector<BindingSource>& InputBindings::defaults(InputAction action) {
    return table()[static_cast<std::size_t>(action)].defaults;
}

// Replaces the whole list for the action; an empty list unbinds it. The claimed keys depend on all
// the lists, so they must be worked out again after every change here, or mapKeys would filter by
// the old bindings.
void InputBindings::set(InputAction action, std::vector<BindingSource> sources) {
    bound[static_cast<std::size_t>(action)] = std::move(sources);
    recomputeClaimed();
}

// Only the bindings go back; dead zone and sensitivity keep their values.
void InputBindings::resetToDefaults() {
    for (std::size_t i = 0; i < inputActionCount; ++i) bound[i] = table()[i].defaults;
    recomputeClaimed();
}

// Order counts: the default sources listed in another order are not the default. Dead zone and
// sensitivity are not looked at.
bool InputBindings::isDefault() const {
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        if (bound[i] != table()[i].defaults) return false;
    }
    return true;
}

// The upper limit of 0.9 keeps the divisor in travel() at 0.1 or more. NaN would pass through a
// clamp unchanged, so it is caught first; infinities also fall back to the default.
void InputBindings::setDeadZone(float travel) {
    deadZone_ = std::isfinite(travel) ? std::clamp(travel, 0.0f, 0.9f) : defaultDeadZone;
}

void InputBindings::setSensitivity(float factor) {
    sensitivity_ = std::isfinite(factor) ? std::clamp(factor, 0.25f, 3.0f) : 1.0f;
}

void InputBindings::recomputeClaimed() {
    // Keys whose meaning the player changed reach the game only through the bindings: a key
    // moved off an action does nothing there any more (the rear brake moved to B leaves X
    // idle), and a key given an action stops being itself. Untouched keys pass through.
    auto has = [](const std::vector<BindingSource>& list, KeyCode key) {
        return std::any_of(list.begin(), list.end(), [key](const BindingSource& s) {
            return s.kind == BindingSource::Kind::Key && s.key == key;
        });
    };
    // Starts from nothing, so a key put back on its default action is released again.
    claimed.reset();
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        // Default keys that the action has lost. With Throttle rebound from UpArrow and W to T
        // alone, this loop claims UpArrow and W, and the next one claims T.
        for (const BindingSource& s : table()[i].defaults) {
            if (s.kind == BindingSource::Kind::Key && !has(bound[i], s.key)) claimed.set(keyIndex(s.key));
        }
        for (const BindingSource& s : bound[i]) {
            if (s.kind == BindingSource::Kind::Key && !has(table()[i].defaults, s.key)) claimed.set(keyIndex(s.key));
        }
    }
}

// Unclaimed keys are copied, then each action with a held source adds its game key. With the
// defaults, holding W gives both W and UpArrow; with RearBrake moved to B, holding B gives X and
// no B.
std::bitset<keyCodeCount> InputBindings::mapKeys(const std::bitset<keyCodeCount>& physical) const {
    std::bitset<keyCodeCount> game = physical & ~claimed;
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        for (const BindingSource& s : bound[i]) {
            // Tests the physical keys, not the result being built. With RearBrake on V and
            // WeightBack on X, holding V gives X, and that X must not go on to trigger WeightBack.
            if (s.kind == BindingSource::Kind::Key && physical.test(keyIndex(s.key))) {
                game.set(keyIndex(table()[i].gameKey));
                break;
            }
        }
    }
    return game;
}

float InputBindings::travel(float value) const {
    // Written as a negated comparison so that NaN reads as rest too. Negative values also end
    // here, since the dead zone is never below 0. With a dead zone of 0.2 and sensitivity 1, a
    // value of 0.6 gives 0.4 / 0.8 = 0.5; sensitivity 2 makes that 1.
    if (!(value > deadZone_)) return 0.0f;
    // Rescaled so the edge of the dead zone reads 0 and full travel reads 1.
    return std::min(1.0f, (value - deadZone_) / (1.0f - deadZone_) * sensitivity_);
}

ControllerInput InputBindings::mapController(const ControllerState& state) const {
    ControllerInput in;
    // A disconnected controller holds no keys and leaves both axes unset.
    if (!state.connected) return in;
    std::bitset<static_cast<std::size_t>(ControllerButton::Count)> boundButtons;
    std::array<float, inputActionCount> amount{}; // each action's axis travel, 0 .. 1
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        for (const BindingSource& s : bound[i]) {
            if (s.kind == BindingSource::Kind::Button) {
                // Recorded whether or not the button is held, because being bound is enough to
                // take away its fixed meaning below.
                boundButtons.set(static_cast<std::size_t>(s.button));
                if (state.held(s.button)) in.keys.set(keyIndex(table()[i].gameKey));
            } else if (s.kind == BindingSource::Kind::Axis) {
                // The sign turns the bound half positive, and the other half falls to 0 in
                // travel(): LeftY at -0.6 gives Brake 0.6 before the dead zone and Throttle
                // nothing. Several axes on one action do not add up; the strongest wins.
                amount[i] = std::max(amount[i], travel(static_cast<float>(s.sign) * state.axis(s.axis)));
            }
        }
    }
    for (const auto& [button, key] : fixedButtons) {
        if (!boundButtons.test(static_cast<std::size_t>(button)) && state.held(button)) in.keys.set(keyIndex(key));
    }
    // Analog actions drive their axis while any of them is out of the dead zone (throttle and
    // brake together give their difference); an axis bound to any other action holds its key.
    float vertical = 0.0f, horizontal = 0.0f;
    // Kept apart from the sums because a sum of 0 can still be input: throttle and brake pulled
    // equally must report 0, not an unset axis. Throttle 0.75 with brake 0.25 reports 0.5.
    bool verticalMoved = false, horizontalMoved = false;
    std::bitset<inputActionCount> analog;
    for (const AnalogAction& a : analogActions) {
        const std::size_t i = static_cast<std::size_t>(a.action);
        analog.set(i);
        if (amount[i] <= 0.0f) continue;
        (a.vertical ? vertical : horizontal) += a.sign * amount[i];
        (a.vertical ? verticalMoved : horizontalMoved) = true;
    }
    // The analog actions are skipped, so their axes never press a game key; a button bound to one
    // of them has already done so in the first loop.
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        if (!analog.test(i) && amount[i] > 0.0f) in.keys.set(keyIndex(table()[i].gameKey));
    }
    if (verticalMoved) in.vertical = std::clamp(vertical, -1.0f, 1.0f);
    if (horizontalMoved) in.horizontal = std::clamp(horizontal, -1.0f, 1.0f);
    return in;
}

std::string InputBindings::format(const BindingSource& s) {
    switch (s.kind) {
    case BindingSource::Kind::Key: return "key:" + std::string(keyName(s.key));
    case BindingSource::Kind::Button: return "button:" + std::string(controllerButtonName(s.button));
    case BindingSource::Kind::Axis:
        return std::string("axis:") + (s.sign < 0 ? "-" : "+") + std::string(controllerAxisName(s.axis));
    }
    // Reached only if kind holds none of the enum's values.
    return {};
}

// Joins without spaces, since parse does not trim them. An empty list gives empty text, which
// parse reads back as an empty list.
std::string InputBindings::format(const std::vector<BindingSource>& sources) {
    std::string text;
    for (const BindingSource& s : sources) {
        if (!text.empty()) text += ',';
        text += format(s);
    }
    return text;
}

// All or nothing: one bad item rejects the whole text. Order and duplicates are kept.
std::optional<std::vector<BindingSource>> InputBindings::parse(std::string_view text) {
    std::vector<BindingSource> sources;
    // An empty binding is allowed: the player unbinds an action.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Without a comma the length is npos, which takes all the remaining text.
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Without this check the loop would simply end and accept the trailing comma. An empty
        // item elsewhere fails on its missing colon.
        if (comma != std::string_view::npos && text.empty()) return std::nullopt; // "key:W,"
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view kind = item.substr(0, colon), name = item.substr(colon + 1);
        if (kind == "key") {
            // "None" is refused as well, since keyFromName does not count it as a key.
            const auto key = keyFromName(name);
            if (!key) return std::nullopt;
            sources.push_back(BindingSource::ofKey(*key));
        } else if (kind == "button") {
            const auto button = controllerButtonFromName(name);
            if (!button) return std::nullopt;
            sources.push_back(BindingSource::ofButton(*button));
        } else if (kind == "axis") {
            // The sign is required, so "axis:LeftY" is refused. The test for an empty name must
            // come first, before name[0] is read.
            if (name.empty() || (name[0] != '+' && name[0] != '-')) return std::nullopt;
            const auto axis = controllerAxisFromName(name.substr(1));
            if (!axis) return std::nullopt;
            sources.push_back(BindingSource::ofAxis(*axis, name[0] == '-' ? -1 : 1));
        } else {
            return std::nullopt;
        }
    }
    return sources;
}

} // namespace platform
