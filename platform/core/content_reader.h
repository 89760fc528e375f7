// ContentReader: the one way the game reads its content (scenes, templates, clips,
// controllers, product settings, the scene list, the font). Everything goes through
// SDL_RWops, so on a phone a relative path such as "content/scenes/x.json" is read
// straight from the package's assets and nothing is ever copied out of it; on the
// desktop it is an ordinary file. Player data is not content: see services' UserFolder.
#pragma once

#include <filesystem>
#include <string>

struct SDL_RWops;

namespace platform {

class ContentReader {
public:
    // Where content is: $VELOCORE_CONTENT if set, else the folder the build was made
    // with, else "content" (relative: inside a phone's package).
    static std::filesystem::path defaultRoot();

    // The whole file. Throws ContentError naming the file when it is missing, is a
    // folder, cannot be read, or ends before the size it reported (a cut-off copy).
    static std::string read(const std::filesystem::path& file);
    // Reads `stream` to its end and closes it; `label` names it in errors. The same
    // checks as read(); a stream that cannot tell its size is read until it ends.
    static std::string read(SDL_RWops* stream, const std::string& label);
    // Whether `file` can be opened for reading (a folder cannot).
    static bool exists(const std::filesystem::path& file);
};

} // namespace platform
