// The names of the player's stored settings, in one place, with what each value means.
// The store keeps text; the readers below (Settings::GetFloat, GetFlag) turn it into numbers
// and fall back to the default given here when a key is unset or its text is unreadable.
// The README's settings table lists the same keys for players and tools.
#pragma once

#include <string_view>

namespace platform::setting {

// --- Sound: gains from 0 (silent) to 1 (full), as text ("0.8"). Default 1.
// The engine and effects groups are scaled by the master volume on top.
inline constexpr std::string_view masterVolume = "MasterVolume";
inline constexpr std::string_view engineVolume = "EngineVolume";   // the bike's engine layers
inline constexpr std::string_view effectsVolume = "EffectsVolume"; // gear, skid, impacts, wind, interface
inline constexpr float defaultVolume = 1.0f;

// --- Controls
// "default" (joysticks, as the game has always had them) or "split" (steer buttons on the
// left, throttle and brake on the right). Default "default".
inline constexpr std::string_view touchLayout = "TouchLayout";
// Rectangles the player moved or resized, per preset and screen: the key is
// "TouchLayout.<preset>.<width>x<height>", the value one "name x y w h;" group per control,
// millimetres from the screen's lower-left corner. Missing: the preset as it comes.
inline constexpr std::string_view touchLayoutEditsPrefix = "TouchLayout.";
// Tilt steering: "1" on, "0" off. Default "0".
inline constexpr std::string_view tiltSteering = "TiltSteering";
// Tilt sensitivity: a factor from 0.25 to 3 on the steering a roll gives. Default 1.
inline constexpr std::string_view tiltSensitivity = "TiltSensitivity";
inline constexpr float defaultTiltSensitivity = 1.0f;
// Tilt dead zone: degrees of roll either side of the calibrated rest that steer nothing
// (0 to 15). Default 3.
inline constexpr std::string_view tiltDeadZone = "TiltDeadZone";
inline constexpr float defaultTiltDeadZone = 3.0f;
// Vibration: "1" on, "0" off. Default: on where the device has a touch screen, off on the desktop.
inline constexpr std::string_view vibration = "Vibration";
// Vibration strength from 0 to 1, scaling every request. Default 1.
inline constexpr std::string_view vibrationStrength = "VibrationStrength";
// Controller and keyboard bindings: "Binding.<action>" holds the player's choice for one
// action, e.g. "Binding.Throttle" = "key:W,axis:+LeftY". Missing: the default binding.
inline constexpr std::string_view bindingPrefix = "Binding.";
// Controller dead zone: stick and trigger travel that counts as rest (0 to 0.9). Default 0.2.
inline constexpr std::string_view controllerDeadZone = "ControllerDeadZone";
inline constexpr float defaultControllerDeadZone = 0.2f;
// Controller sensitivity: a factor from 0.25 to 3 on stick and trigger travel past the dead
// zone (the result still ends at 1). Default 1.
inline constexpr std::string_view controllerSensitivity = "ControllerSensitivity";
inline constexpr float defaultControllerSensitivity = 1.0f;

// --- Graphics
// The quality level index, "0" low, "1" medium, "2" high (QualitySettings owns it).
inline constexpr std::string_view qualityLevel = "QualityLevel";
// Frames per second at most: "30", "60" or "display" (the display's own rate). Default "60".
// The windowed run paces its frames by it (also set by --frame-rate).
inline constexpr std::string_view frameRate = "FrameRate";

} // namespace platform::setting
