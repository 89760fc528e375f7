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
    // Every change is written through at once; this retries a write that failed (at quit).
    static void Save();
};

} // namespace platform
