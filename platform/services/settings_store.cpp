// Loading, corrupt-file recovery and atomic write-through for SettingsStore.
#include "platform/services/settings_store.h"

#include "platform/core/json_text.h"
#include "platform/services/user_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string errnoText() {
    return std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Why `document` is not a settings file at all, or empty text if it is an object (whose
// values are then checked one by one).
std::string shapeProblem(const nlohmann::json& document) {
    if (!document.is_object())
        return std::string("expected a JSON object of text values, found ") + document.type_name();
    return {};
}

// Temporaries are named "<file>.tmp-<pid>-XXXXXX" after the game that writes them, so a game
// removes only those whose writer is gone (a write killed before its rename), never one that
// a second game on the same folder is writing right now.
std::string temporaryPrefix(const fs::path& file) { return file.filename().string() + ".tmp-"; }

bool writerGone(std::string_view rest) {
    // rest: "<pid>-XXXXXX"
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || rest.size() != dash + 7) return false;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 100000000) return false;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

SettingsStore::SettingsStore(fs::path file, WarningHandler onWarning)
    : path(std::move(file)), onWarning(std::move(onWarning)) {
    removeStaleTemporaries();
    reload();
}

void SettingsStore::removeStaleTemporaries() const {
    // A write killed between mkstemp and rename leaves its temporary behind; another game
    // started on the same folder may be writing one at this moment.
    const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = temporaryPrefix(path);
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && writerGone(std::string_view(name).substr(prefix.size())) &&
            it->is_regular_file(error)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

SettingsStore SettingsStore::inDirectory(const fs::path& directory, WarningHandler onWarning) {
    return SettingsStore(directory / fileName, std::move(onWarning));
}

fs::path SettingsStore::defaultDirectory() { return UserFolder::data(); }

std::string SettingsStore::getString(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        // Menus may store the same choice every frame; rewriting and syncing an unchanged file
        // each time would cost a disk flush per frame for nothing.
        if (it->second == value && !lastWriteFailed) return;
        it->second = value;
    } else {
        values.emplace(key, value);
    }
    save();
}

void SettingsStore::deleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    save();
}

void SettingsStore::reload() {
    values.clear();

    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return;
    if (status.type() != fs::file_type::regular) {
        // Not ours to move: it may be a directory someone made by mistake.
        warn("settings file '" + path.string() + "' is not a regular file; starting with empty settings");
        return;
    }

    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        warn("cannot read settings file '" + path.string() + "' (" + errnoText() +
             "); starting with empty settings");
        return;
    }

    std::string problem;
    nlohmann::json document;
    try {
        document = parseJsonText(text.str(), path.string());
        problem = shapeProblem(document);
    } catch (const ContentError& unreadable) {
        problem = "at " + (unreadable.jsonPath().empty() ? std::string("/") : unreadable.jsonPath()) + ": " +
                  unreadable.expected();
    }
    if (problem.empty()) {
        // One value of the wrong type costs that key only, not the player's other settings.
        for (const auto& [key, value] : document.items()) {
            if (value.is_string()) {
                values.emplace(key, value.get<std::string>());
            } else {
                warn("settings file '" + path.string() + "': the value of '" + key + "' is not text (found " +
                     value.type_name() + "); dropped that key and kept the others");
            }
        }
        return;
    }

    // Keep the bad file for whoever wants to look at it, and out of the way of the next write;
    // an earlier bad copy is kept too (".bad", ".bad.1", ...).
    const std::optional<fs::path> aside = moveAside();
    if (!aside) {
        warn("settings file '" + path.string() + "' is corrupt (" + problem +
             ") and could not be moved aside (" + errnoText() + "); starting with empty settings");
    } else {
        warn("settings file '" + path.string() + "' is corrupt (" + problem + "); moved it to '" +
             aside->string() + "' and started with empty settings");
    }
}

std::optional<fs::path> SettingsStore::moveAside() const {
    // link() refuses an existing name, so no earlier copy is ever replaced, even by a second
    // game doing the same at the same moment.
    for (int n = 0; n < 1000; ++n) {
        fs::path aside = path;
        aside += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

void SettingsStore::save() {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values)
        document[key] = value;
    // Invalid UTF-8 would make dump throw; a replacement character is better than a lost write.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::string failure;
    const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) failure = "cannot create '" + directory.string() + "' (" + error.message() + ")";

    // Write a temporary file next to the real one and rename it over: rename within one
    // directory is atomic, so the file on disk is always either the old or the new version.
    std::string temporary = (directory / (temporaryPrefix(path) + std::to_string(::getpid()) + "-XXXXXX")).string();
    int fd = -1;
    if (failure.empty()) {
        std::vector<char> pattern(temporary.begin(), temporary.end());
        pattern.push_back('\0');
        fd = ::mkstemp(pattern.data());
        temporary = pattern.data();
        if (fd < 0) failure = "cannot create '" + temporary + "' (" + errnoText() + ")";
    }
    if (failure.empty() && !writeAll(fd, text))
        failure = "cannot write '" + temporary + "' (" + errnoText() + ")";
    // The data must be on disk before the rename makes it the real file.
    if (failure.empty() && ::fsync(fd) != 0)
        failure = "cannot sync '" + temporary + "' (" + errnoText() + ")";
    if (fd >= 0 && ::close(fd) != 0 && failure.empty())
        failure = "cannot close '" + temporary + "' (" + errnoText() + ")";
    if (failure.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = "cannot replace '" + path.string() + "' (" + errnoText() + ")";

    if (!failure.empty()) {
        if (fd >= 0) ::unlink(temporary.c_str());
        // Report the first failure of a run of them, not one per write.
        if (!lastWriteFailed) warn("settings not saved: " + failure);
        lastWriteFailed = true;
        return;
    }
    lastWriteFailed = false;

    // Sync the directory too, so the rename itself survives a power cut. Best effort: some
    // file systems refuse fsync on a directory, and the file is already complete either way.
    if (const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void SettingsStore::warn(std::string message) const {
    if (onWarning) onWarning(std::move(message));
}

} // namespace platform
