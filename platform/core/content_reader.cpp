// Content through SDL_RWops; see content_reader.h.
#include "platform/core/content_reader.h"

#include "platform/core/content_error.h"

#include <SDL2/SDL_rwops.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

// A folder opens as a stream on some systems and then reads as nothing, which would pass
// for an empty file. Asset paths inside a phone's package are no folders on this disk.
bool isFolder(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_directory(file, error);
}

} // namespace

std::filesystem::path ContentReader::defaultRoot() {
    if (const char* env = std::getenv("VELOCORE_CONTENT"); env && *env) return env;
#ifdef VELOCORE_CONTENT_DIR
    return VELOCORE_CONTENT_DIR;
#else
    return "content";
#endif
}

std::string ContentReader::read(const std::filesystem::path& file) {
    const std::string label = file.string();
    if (isFolder(file)) throw ContentError(label, "", "expected a file, found a folder");
    SDL_RWops* stream = SDL_RWFromFile(label.c_str(), "rb");
    if (!stream) throw ContentError(label, "", std::string("the file cannot be opened: ") + SDL_GetError());
    return read(stream, label);
}

std::string ContentReader::read(SDL_RWops* stream, const std::string& label) {
    if (!stream) throw ContentError(label, "", "the file cannot be opened");
    const Sint64 size = SDL_RWsize(stream);
    std::string bytes;
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    char chunk[16384];
    for (;;) {
        const std::size_t got = SDL_RWread(stream, chunk, 1, sizeof chunk);
        if (got == 0) break;
        bytes.append(chunk, got);
    }
    SDL_RWclose(stream);
    if (size >= 0 && static_cast<Sint64>(bytes.size()) < size) {
        throw ContentError(label, "",
                           "the file is cut off: read " + std::to_string(bytes.size()) + " of its " +
                               std::to_string(size) + " bytes");
    }
    return bytes;
}

bool ContentReader::exists(const std::filesystem::path& file) {
    if (isFolder(file)) return false;
    SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!stream) return false;
    SDL_RWclose(stream);
    return true;
}

} // namespace platform
