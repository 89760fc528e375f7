// The player's stored settings (chosen bike, quality level, ...): text values by key, kept in
// one JSON file and written through on every change, so a crash or a killed process loses
// nothing already set. Used by the app layer and, through it, the game's menus and zones.
// Not thread-safe; the game touches it from the main loop only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SettingsStore {
public:
    using WarningHandler = std::function<void(std::string)>;

    static constexpr std::string_view fileName = "settings.json";

    // Reads `file` at once. A missing file is an empty store; a value that is not text is
    // dropped (the other keys kept) and reported through `onWarning`; a file that is no JSON
    // object is moved aside to "<file>.bad" (".bad.1", ... when that exists) and reported.
    // Nothing is created until the first write.
    explicit SettingsStore(std::filesystem::path file, WarningHandler onWarning = {});

    // The store kept in `directory`/settings.json.
    static SettingsStore inDirectory(const std::filesystem::path& directory, WarningHandler onWarning = {});

    // The user's data folder (UserFolder::data()).
    static std::filesystem::path defaultDirectory();

    // Empty text for a key that was never set.
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    // Both write the whole file before returning. A failed write is reported through the
    // warning handler and the value stays set in memory for the rest of the run.
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);

    // Writes the file again if the last write failed (a full disk that has room again).
    void flush() {
        if (lastWriteFailed) save();
    }

    // Forget what is in memory and read the file again.
    void reload();

    const std::filesystem::path& file() const { return path; }

private:
    void save();
    void removeStaleTemporaries() const;
    std::optional<std::filesystem::path> moveAside() const;
    void warn(std::string message) const;

    std::filesystem::path path;
    WarningHandler onWarning;
    std::map<std::string, std::string, std::less<>> values;
    bool lastWriteFailed = false;
};

} // namespace platform
