// Settings: the game's stored key/value settings ("Bike", the quality level),
// a static facade over one SettingsStore. Until a store is opened, values live
// in memory only (tests and tools that must not touch the user's files).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class Settings {
public:
    // Opens (or creates on first write) settings.json in `directory`; warnings go to the log.
    static void openIn(const std::filesystem::path& directory);
    // Back to memory-only settings, all values forgotten.
    static void useMemory();
    // The folder the store lives in; empty while settings are in memory only.
    static std::filesystem::path directory();

    static std::string GetString(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    // The stored text as a number clamped to [min, max]; `fallback` when unset or unreadable.
    static float GetFloat(std::string_view key, float fallback, float min, float max);
    static void SetFloat(std::string_view key, float value);
    // "1" is on and "0" off; anything else (or nothing) reads as `fallback`.
    static bool GetFlag(std::string_view key, bool fallback);
    static void SetFlag(std::string_view key, bool on) { SetString(key, on ? "1" : "0"); }
    // Every change is written through at once; this retries a write that failed (at quit).
    static void Save();
};

} // namespace platform
