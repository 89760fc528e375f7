// UserFolder: where the game keeps files of its own. Two folders:
//   data  - what the player would miss: settings, records, ghosts;
//   cache - what the game can make again: generated textures, compiled shaders.
// On the desktop they follow the XDG base directories: $XDG_DATA_HOME/velocore (else
// ~/.local/share/velocore) and $XDG_CACHE_HOME/velocore (else ~/.cache/velocore); relative
// XDG values are ignored, they would depend on the working directory. On a phone the app's
// start-up code points both into the app's private storage (SDL_GetPrefPath), which goes
// with an uninstall. Content (scenes, fonts) is never here: it is read from the package.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

class UserFolder {
public:
    // The data folder; never empty (falls back to "velocore" in the working directory when
    // no home folder can be found at all).
    static std::filesystem::path data();
    // The cache folder, or empty when the environment names no home or cache folder (then
    // nothing is cached).
    static std::filesystem::path cache();

    // `data() / relative` and `cache() / relative` with the folders leading to it made
    // (records/best.json, textures/...). Empty when the folder cannot be made (a warning is
    // logged) or, for the cache, when there is none.
    static std::filesystem::path dataFile(std::string_view relative);
    static std::filesystem::path cacheFile(std::string_view relative);

    // Points the data folder elsewhere (--settings-dir, a phone's private storage, tests);
    // an empty path goes back to the platform's own folder.
    static void setData(std::filesystem::path folder);
    static void setCache(std::filesystem::path folder);
};

} // namespace platform
