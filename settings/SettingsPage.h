// SettingsPage: the operations of the settings page's buttons, from the main menu and the
// pause panel. It keeps nothing of its own: every choice goes straight into the settings store
// under the keys of setting_keys.h (sound, controls, graphics), and the page's value texts are
// read back from the store every frame, so what it shows is what is stored. Binding an action
// waits for the next key, controller button or stick the player presses (a second tap on the
// action gives up; Escape, the way back to the menu, is never bound).
//
// Texts it fills, found by name under `panel` and `bindingsPanel`: "Value_<KEY>" with the
// stored value of KEY, "Binding_<ACTION>" with an action's keys and buttons.
#pragma once

#include "platform/core/core.h"

#include <optional>
#include <string>

class SettingsPage : public platform::Behaviour {
    VELOCORE_COMPONENT(SettingsPage)
public:
    platform::Ref<platform::GameObject> panel;         // the page
    platform::Ref<platform::GameObject> bindingsPanel; // the controller and key bindings
    platform::Ref<platform::GameObject> editor;        // the touch layout editor's screen
    platform::Ref<platform::GameObject> returnTo;      // shown again when the page closes (the pause panel)
    platform::Ref<platform::GameObject> layoutPreview; // the touch controls shown while editing, where the scene has none of its own

    void Awake() override;
    void Update() override;

    void Open();
    void Close();
    void OpenBindings();
    void CloseBindings();
    void OpenEditor();
    void CloseEditor();

    // "KEY+" or "KEY-": one step up or down of a number setting.
    void Step(std::string keyAndDirection);
    // A flag setting on or off.
    void Toggle(std::string key);
    // "KEY=VALUE" for a setting with a few choices (TouchLayout, FrameRate, QualityLevel).
    void Choose(std::string keyAndValue);
    // Waits for the next key, button or stick for the action ("RearBrake").
    void Bind(std::string action);
    void ResetBindings();
    void ResetLayout();
    // The tilt's rest position again from the next readings (in a level).
    void Calibrate();

    // The text a value shows on the page ("80 %", "ON", "SPLIT").
    static std::string shown(const std::string& key);
    static std::string shownBinding(const std::string& action);
    std::optional<std::string> binding() const { return capturing; } // the action waiting for a press

private:
    void refresh(platform::GameObject& root);

    std::optional<std::string> capturing;
};
