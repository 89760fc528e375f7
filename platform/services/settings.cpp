// The settings facade; see settings.h.
#include "platform/services/settings.h"

#include "platform/services/settings_store.h"
#include "platform/core/log.h"

#include <map>
#include <memory>

namespace platform {
namespace {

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

void Settings::Save() {
    if (state().store) state().store->flush();
}

} // namespace platform
