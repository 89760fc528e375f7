// The settings facade; see settings.h.
#include "platform/services/settings.h"

#include "platform/services/settings_store.h"
#include "platform/core/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

namespace platform {
namespace {

// While `store` is set it answers every call and `memory` stays unused. std::less<> lets find()
// take a string_view without building a string.
struct State {
    std::unique_ptr<SettingsStore> store;
    std::map<std::string, std::string, std::less<>> memory;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void Settings::openIn(const std::filesystem::path& directory) {
    // Values set while in memory are dropped here, not carried over into the file.
    state().memory.clear();
    state().store = std::make_unique<SettingsStore>(
        SettingsStore::inDirectory(directory, [](std::string text) { Log::warning(text); }));
}

void Settings::useMemory() {
    state().store.reset();
    state().memory.clear();
}

std::filesystem::path Settings::directory() {
    return state().store ? state().store->file().parent_path() : std::filesystem::path();
}

std::string Settings::GetString(std::string_view key) {
    if (state().store) return state().store->getString(key);
    auto it = state().memory.find(key);
    // An unset key and a stored empty text look the same here; HasKey tells them apart.
    return it == state().memory.end() ? std::string() : it->second;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (state().store) {
        state().store->setString(key, value);
    } else {
        state().memory[std::string(key)] = std::string(value);
    }
}

bool Settings::HasKey(std::string_view key) {
    if (state().store) return state().store->hasKey(key);
    return state().memory.find(key) != state().memory.end();
}

void Settings::DeleteKey(std::string_view key) {
    if (state().store) {
        state().store->deleteKey(key);
    } else if (auto it = state().memory.find(key); it != state().memory.end()) {
        state().memory.erase(it);
    }
}

// With a range of 0.25 to 3, "5" gives 3 and "0.1" gives 0.25, while "1.5x" gives `fallback`,
// since the number has to use up the whole text. `fallback` is returned as it is, not clamped.
float Settings::GetFloat(std::string_view key, float fallback, float min, float max) {
    const std::string text = GetString(key);
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", hence the isfinite test.
    if (text.empty() || error != std::errc{} || ptr != end || !std::isfinite(value)) return fallback;
    return std::clamp(value, min, max);
}

void Settings::SetFloat(std::string_view key, float value) {
    // Shortest text that reads back as the same float.
    char buffer[32];
    // Like from_chars in GetFloat, to_chars ignores the locale, so 0.8f is stored as "0.8" and
    // never with a decimal comma.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    SetString(key, error == std::errc{} ? std::string_view(buffer, static_cast<std::size_t>(end - buffer)) : "0");
}

bool Settings::GetFlag(std::string_view key, bool fallback) {
    const std::string text = GetString(key);
    if (text == "1") return true;
    if (text == "0") return false;
    return fallback;
}

void Settings::Save() {
    // In memory there is nothing to write, so this does nothing.
    if (state().store) state().store->flush();
}

} // namespace platform
