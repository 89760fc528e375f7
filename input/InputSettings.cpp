/*
 * Builds a settings key for each input action from a prefix and the action's name, reads the
 * binding stored there, and writes it with the two controller values into the current Input. Awake
 * and the "Apply" operation run the same full pass, so it can be repeated at any time.
 */
#include "input/InputSettings.h"

#include "platform/input/input.h"
#include "platform/services/setting_keys.h"
#include "platform/services/settings.h"

using namespace platform;

VELOCORE_REGISTER(InputSettings)

void InputSettings::reflect(TypeBuilder<InputSettings>& t) { t.operation("Apply", &InputSettings::Apply); }

void InputSettings::Awake() { applyStored(); }

void InputSettings::applyStored() {
    Input* input = Input::current();
    if (!input) return;
    InputBindings& bindings = input->bindings();
    for (std::size_t i = 0; i < inputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        const std::string key = std::string(setting::bindingPrefix) + std::string(InputBindings::actionName(action));
        std::optional<std::vector<BindingSource>> sources;
        if (Settings::HasKey(key)) {
            sources = InputBindings::parse(Settings::GetString(key));
            if (!sources) Log::warning("settings: '" + key + "' is not a binding; using the default");
        }
        // A missing or unreadable binding sets the default instead of skipping the action, so a
        // key removed from the settings also undoes its earlier binding.
        bindings.set(action, sources ? *sources : InputBindings::defaults(action));
    }
    bindings.setDeadZone(Settings::GetFloat(setting::controllerDeadZone, setting::defaultControllerDeadZone, 0.0f, 0.9f));
    bindings.setSensitivity(
        Settings::GetFloat(setting::controllerSensitivity, setting::defaultControllerSensitivity, 0.25f, 3.0f));
}
