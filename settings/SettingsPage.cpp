/*
 * Turns the page's button presses into writes to the settings store and the stored values back
 * into text. Step, Toggle and Choose check their string argument first and log a warning, storing
 * nothing, when it does not fit. Bind only notes which action is waiting; Update takes the press
 * on a later frame, stores the bindings and then refreshes the texts of whichever panel is
 * showing. Changes to bindings or controller tuning are stored first and then put into effect with
 * InputSettings::applyStored.
 */
#include "settings/SettingsPage.h"

#include "input/InputSettings.h"
#include "input/RideVibration.h"
#include "input/TiltSteering.h"
#include "input/TouchLayout.h"
#include "platform/input/input.h"
#include "platform/services/quality_settings.h"
#include "platform/services/setting_keys.h"
#include "platform/services/settings.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

using namespace platform;

VELOCORE_REGISTER(SettingsPage)

void SettingsPage::reflect(TypeBuilder<SettingsPage>& t) {
    t.field("panel", &SettingsPage::panel);
    t.field("bindingsPanel", &SettingsPage::bindingsPanel);
    t.field("editor", &SettingsPage::editor);
    t.field("returnTo", &SettingsPage::returnTo);
    t.field("layoutPreview", &SettingsPage::layoutPreview);
    t.operation("Open", &SettingsPage::Open);
    t.operation("Close", &SettingsPage::Close);
    t.operation("OpenBindings", &SettingsPage::OpenBindings);
    t.operation("CloseBindings", &SettingsPage::CloseBindings);
    t.operation("OpenEditor", &SettingsPage::OpenEditor);
    t.operation("CloseEditor", &SettingsPage::CloseEditor);
    t.operation("Step", &SettingsPage::Step);
    t.operation("Toggle", &SettingsPage::Toggle);
    t.operation("Choose", &SettingsPage::Choose);
    t.operation("Bind", &SettingsPage::Bind);
    t.operation("ResetBindings", &SettingsPage::ResetBindings);
    t.operation("ResetLayout", &SettingsPage::ResetLayout);
    t.operation("Calibrate", &SettingsPage::Calibrate);
}

namespace {

// The number settings the page steps, with their step, range and default.
struct NumberSetting {
    std::string_view key;
    float step, min, max, fallback;
};
// Step and shown both look settings up here; a key without a row cannot be stepped. Step counts in
// units of round(1 / step), so a step should divide 1 evenly: 0.25 gives 4 and 0.05 gives 20. A
// step above 2 would round to 0 and be divided by.
constexpr NumberSetting numbers[] = {
    {setting::masterVolume, 0.1f, 0.0f, 1.0f, setting::defaultVolume},
    {setting::engineVolume, 0.1f, 0.0f, 1.0f, setting::defaultVolume},
    {setting::effectsVolume, 0.1f, 0.0f, 1.0f, setting::defaultVolume},
    {setting::tiltSensitivity, 0.25f, 0.25f, 3.0f, setting::defaultTiltSensitivity},
    {setting::tiltDeadZone, 1.0f, 0.0f, 15.0f, setting::defaultTiltDeadZone},
    {setting::vibrationStrength, 0.1f, 0.0f, 1.0f, 1.0f},
    {setting::controllerDeadZone, 0.05f, 0.0f, 0.9f, setting::defaultControllerDeadZone},
    {setting::controllerSensitivity, 0.25f, 0.25f, 3.0f, setting::defaultControllerSensitivity},
};

// Null means the key is not a number setting; callers use that as their test. A result points into
// the constant table, so it stays valid.
const NumberSetting* number(std::string_view key) {
    for (const NumberSetting& n : numbers) {
        if (n.key == key) return &n;
    }
    return nullptr;
}

float storedNumber(const NumberSetting& n) { return Settings::GetFloat(n.key, n.fallback, n.min, n.max); }

bool storedFlag(std::string_view key) {
    // Vibration is asked of RideVibration instead of being read with the false fallback, so the
    // page shows and flips the state that class reports.
    if (key == setting::vibration) return RideVibration::enabled();
    return Settings::GetFlag(key, false);
}

// Rounds to the nearest whole percent, since a bare cast would show a float just under 80 as 79.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + " %"; }

std::string factor(float v) {
    char text[16];
    std::snprintf(text, sizeof text, "x%.2f", v);
    return text;
}

std::string sourceText(const BindingSource& s) {
    switch (s.kind) {
    case BindingSource::Kind::Key: return std::string(keyName(s.key));
    case BindingSource::Kind::Button: return "pad " + std::string(controllerButtonName(s.button));
    case BindingSource::Kind::Axis:
        return std::string(controllerAxisName(s.axis)) + (s.sign < 0 ? "-" : "+");
    }
    return {};
}

bool sameFamily(const BindingSource& a, const BindingSource& b) {
    // Keys are the keyboard's; buttons and axes the controller's.
    return (a.kind == BindingSource::Kind::Key) == (b.kind == BindingSource::Kind::Key);
}

void storeBinding(InputAction action, const std::vector<BindingSource>& sources) {
    const std::string key = std::string(setting::bindingPrefix) + std::string(InputBindings::actionName(action));
    // Bindings equal to the defaults are kept as no key at all, the same state ResetBindings
    // leaves. The vectors are compared in order, so the same sources in another order are still
    // written out.
    if (sources == InputBindings::defaults(action)) {
        Settings::DeleteKey(key);
    } else {
        Settings::SetString(key, InputBindings::format(sources));
    }
}

// Depth first, parent before children, with no test for being active, so texts on hidden children
// are collected as well.
void collectTexts(Transform& t, std::vector<Text*>& out) {
    if (Text* text = t.gameObject().GetComponent<Text>()) out.push_back(text);
    for (int i = 0; i < t.childCount(); ++i) collectTexts(*t.GetChild(i), out);
}

} // namespace

std::string SettingsPage::shown(const std::string& key) {
    // Number settings come first because they share one read, with the table's fallback and range;
    // only the unit differs: a factor for the sensitivities, degrees for the tilt dead zone,
    // percent for the rest.
    if (const NumberSetting* n = number(key)) {
        const float v = storedNumber(*n);
        if (key == setting::tiltSensitivity || key == setting::controllerSensitivity) return factor(v);
        if (key == setting::tiltDeadZone) return std::to_string(static_cast<int>(std::lround(v))) + "°";
        return percent(v);
    }
    if (key == setting::tiltSteering || key == setting::vibration) return storedFlag(key) ? "ON" : "OFF";
    if (key == setting::touchLayout) return TouchLayout::presetName() == "split" ? "SPLIT" : "DEFAULT";
    if (key == setting::frameRate) {
        const std::string cap = Settings::GetString(setting::frameRate);
        if (cap == "30") return "30 FPS";
        if (cap == "display") return "DISPLAY";
        // Anything other than the two values above, an unset key included, shows as 60 FPS.
        return "60 FPS";
    }
    if (key == setting::qualityLevel) {
        std::string name = QualitySettings::current().name;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    return Settings::GetString(key);
}

// An unknown action, or no current Input, gives an empty text; a known action with nothing bound
// gives "-".
std::string SettingsPage::shownBinding(const std::string& actionName) {
    const auto action = InputBindings::actionFromName(actionName);
    const Input* in = Input::current();
    if (!action || !in) return {};
    std::string text;
    for (const BindingSource& s : in->bindings().sources(*action)) text += (text.empty() ? "" : ", ") + sourceText(s);
    return text.empty() ? "-" : text;
}

void SettingsPage::Awake() { InputSettings::applyStored(); }

void SettingsPage::refresh(GameObject& root) {
    std::vector<Text*> texts;
    collectTexts(root.transform(), texts);
    for (Text* text : texts) {
        const std::string& name = text->gameObject().name();
        if (name.starts_with("Value_")) {
            // 6 is the length of "Value_", as 8 below is that of "Binding_"; what follows the
            // prefix is the key or action, so renaming a text object changes what it shows.
            text->text = shown(name.substr(6));
        } else if (name.starts_with("Binding_")) {
            const std::string action = name.substr(8);
            text->text = capturing == action ? "press a key or button..." : shownBinding(action);
        }
    }
}

void SettingsPage::Update() {
    if (capturing) {
        const Input* in = Input::current();
        const auto action = InputBindings::actionFromName(*capturing);
        // No press this frame, or no Input, leaves this empty and the wait goes on. Escape does
        // not end the wait either.
        const auto pressed = in ? in->sourcePressed() : std::nullopt;
        // Escape (the phone's back key) is the way back to the menu, never an action's key.
        const bool menuKey = pressed && pressed->kind == BindingSource::Kind::Key && pressed->key == KeyCode::Escape;
        if (pressed && action && !menuKey) {
            {
                // The new source replaces the action's others of its kind (a key the keys, a
                // button or stick the controller's) and leaves every other action.
                for (std::size_t i = 0; i < inputActionCount; ++i) {
                    const auto other = static_cast<InputAction>(i);
                    // A copy, so erasing from it leaves the live bindings as they are until
                    // applyStored runs.
                    std::vector<BindingSource> sources = in->bindings().sources(other);
                    const auto before = sources.size();
                    // The pressed source is also taken from any other action that had it, so one
                    // source never serves two. If action A has key K and a pad button, and the
                    // player presses key L, which B holds, A ends with the button and L, and B
                    // loses L.
                    std::erase_if(sources, [&](const BindingSource& s) {
                        return s == *pressed || (other == *action && sameFamily(s, *pressed));
                    });
                    if (other == *action) sources.push_back(*pressed);
                    // Actions that lost nothing are not written, so their stored or default state
                    // stays untouched.
                    if (other == *action || sources.size() != before) storeBinding(other, sources);
                }
                InputSettings::applyStored();
                Log::info("binding " + *capturing + " = " + InputBindings::format(*pressed));
            }
            capturing.reset();
        }
    }
    // After the capture step, so the prompt gives way to the binding in the frame the press is
    // taken. Hidden panels are skipped.
    if (panel && panel->activeSelf()) refresh(*panel);
    if (bindingsPanel && bindingsPanel->activeSelf()) refresh(*bindingsPanel);
}

void SettingsPage::Open() {
    if (returnTo) returnTo->SetActive(false);
    panel->SetActive(true);
}

void SettingsPage::Close() {
    // Update takes a press whether or not a panel is showing, so a wait left open here would turn
    // a later press into a binding.
    capturing.reset();
    if (bindingsPanel) bindingsPanel->SetActive(false);
    panel->SetActive(false);
    if (returnTo) returnTo->SetActive(true);
}

void SettingsPage::OpenBindings() {
    panel->SetActive(false);
    bindingsPanel->SetActive(true);
}

void SettingsPage::CloseBindings() {
    capturing.reset();
    bindingsPanel->SetActive(false);
    panel->SetActive(true);
}

void SettingsPage::OpenEditor() {
    panel->SetActive(false);
    // The preview appears before the editor and goes after it, so the controls are there for as
    // long as they are being edited.
    if (layoutPreview) layoutPreview->SetActive(true);
    editor->SetActive(true);
}

void SettingsPage::CloseEditor() {
    editor->SetActive(false);
    if (layoutPreview) layoutPreview->SetActive(false);
    panel->SetActive(true);
}

void SettingsPage::Step(std::string keyAndDirection) {
    const char direction = keyAndDirection.empty() ? ' ' : keyAndDirection.back();
    // The key is all but the last character. For an empty argument the length wraps round to the
    // largest size, substr cuts that to nothing, and the lookup fails into the warning below.
    const NumberSetting* n = number(std::string_view(keyAndDirection).substr(0, keyAndDirection.size() - 1));
    if (!n || (direction != '+' && direction != '-')) {
        Log::warning("SettingsPage.Step: '" + keyAndDirection + "' is not a number setting and + or -");
        return;
    }
    // Whole steps, divided rather than multiplied out, so 9 steps of 0.1 store as "0.9".
    const float perUnit = std::round(1.0f / n->step);
    // A controller dead zone of 0.15 with "+" gives perUnit 20, 3 steps plus 1, and 4 / 20 = 0.2.
    // A stored value between steps is rounded to one first: 0.87 in steps of 0.1 counts as 9, so
    // "-" gives 0.8. At either end the clamp holds the value at the limit.
    const float steps = std::round(storedNumber(*n) * perUnit) + (direction == '+' ? 1.0f : -1.0f);
    Settings::SetFloat(n->key, std::clamp(steps / perUnit, n->min, n->max));
    // Only these two number settings are pushed into the input here; the others are just stored.
    if (n->key == setting::controllerDeadZone || n->key == setting::controllerSensitivity) InputSettings::applyStored();
}

void SettingsPage::Toggle(std::string key) {
    if (key != setting::tiltSteering && key != setting::vibration) {
        Log::warning("SettingsPage.Toggle: '" + key + "' is not an on/off setting");
        return;
    }
    Settings::SetFlag(key, !storedFlag(key));
}

void SettingsPage::Choose(std::string keyAndValue) {
    // Without "=" the whole argument becomes the key and the value stays empty, which matches no
    // choice and ends in the warning.
    const std::size_t eq = keyAndValue.find('=');
    const std::string key = keyAndValue.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : keyAndValue.substr(eq + 1);
    if (key == setting::touchLayout && (value == "default" || value == "split")) {
        Settings::SetString(key, value);
    } else if (key == setting::frameRate && (value == "30" || value == "60" || value == "display")) {
        Settings::SetString(key, value);
    } else if (key == setting::qualityLevel && value.size() == 1 && value[0] >= '0' &&
               value[0] < '0' + QualitySettings::levelCount) {
        // The test above passes a single digit below levelCount, so the subtraction gives a level
        // in range: "2" becomes 2.
        QualitySettings::SetQualityLevel(value[0] - '0');
    } else {
        Log::warning("SettingsPage.Choose: '" + keyAndValue + "' is not a choice of the page");
    }
}

void SettingsPage::Bind(std::string action) {
    // Refusing unknown names here keeps Update from waiting on an action it could never bind.
    // Naming a different action while one is waiting moves the wait to the new one.
    if (!InputBindings::actionFromName(action)) {
        Log::warning("SettingsPage.Bind: no action '" + action + "'");
        return;
    }
    // A second tap on the same action gives up waiting.
    capturing = capturing == action ? std::nullopt : std::optional<std::string>(action);
}

void SettingsPage::ResetBindings() {
    capturing.reset();
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        // Deleting the keys, not storing the defaults, matches how storeBinding records an action
        // at its defaults.
        Settings::DeleteKey(std::string(setting::bindingPrefix) +
                            std::string(InputBindings::actionName(static_cast<InputAction>(i))));
    }
    // The controller's dead zone and sensitivity are reset along with the bindings; the tilt
    // settings are not.
    Settings::DeleteKey(setting::controllerDeadZone);
    Settings::DeleteKey(setting::controllerSensitivity);
    InputSettings::applyStored();
}

void SettingsPage::ResetLayout() {
    // Does nothing in a scene without a TouchLayout, as Calibrate does without a TiltSteering.
    if (auto* layout = gameObject().scene()->FindObjectOfType<TouchLayout>()) layout->ResetLayout();
}

void SettingsPage::Calibrate() {
    if (auto* tilt = gameObject().scene()->FindObjectOfType<TiltSteering>()) tilt->Calibrate();
}
