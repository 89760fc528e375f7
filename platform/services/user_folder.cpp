// The user's data and cache folders; see user_folder.h.
#include "platform/services/user_folder.h"

#include "platform/core/log.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// An empty path here means no override is set, which is why data() and cache() test empty() before
// looking at the environment.
struct Overrides {
    fs::path data, cache;
};

// The static is built on the first call, so setData() and setCache() also work from another file's
// static initialisers.
Overrides& overrides() {
    static Overrides o;
    return o;
}

// Unset, empty and relative values all come back as an empty path, so callers have one case to
// test: "games" is dropped, "/srv/games" is kept.
fs::path absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || !fs::path(value).is_absolute()) return {};
    return value;
}

fs::path home() {
    if (fs::path h = absoluteEnv("HOME"); !h.empty()) return h;
    // Without a usable HOME the account database is asked; its record is overwritten by later
    // lookups, so the folder is copied into a path at once.
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) return user->pw_dir;
    return {};
}

// Makes the parent folders only, not the file itself. The error_code overload reports a failure
// without throwing, and a folder that already exists is no error.
fs::path fileIn(const fs::path& folder, std::string_view relative) {
    if (folder.empty()) return {};
    fs::path file = folder / fs::path(relative);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) {
        Log::warning("user folder: cannot make " + file.parent_path().string() + ": " + error.message());
        return {};
    }
    return file;
}

} // namespace

fs::path UserFolder::data() {
    if (!overrides().data.empty()) return overrides().data;
    if (fs::path xdg = absoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "velocore";
    if (fs::path h = home(); !h.empty()) return h / ".local" / "share" / "velocore";
    return "velocore";
}

fs::path UserFolder::cache() {
    if (!overrides().cache.empty()) return overrides().cache;
    if (fs::path xdg = absoluteEnv("XDG_CACHE_HOME"); !xdg.empty()) return xdg / "velocore";
    if (fs::path h = home(); !h.empty()) return h / ".cache" / "velocore";
    return {};
}

fs::path UserFolder::dataFile(std::string_view relative) { return fileIn(data(), relative); }

fs::path UserFolder::cacheFile(std::string_view relative) { return fileIn(cache(), relative); }

void UserFolder::setData(fs::path folder) { overrides().data = std::move(folder); }

void UserFolder::setCache(fs::path folder) { overrides().cache = std::move(folder); }

} // namespace platform
