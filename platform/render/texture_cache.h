// TextureCache: generated textures kept on disk in the user's cache folder
// (UserFolder::cache()/textures), so a start
// reads them back instead of generating them again. A file is named by the
// generator's version, the texture's name and its size: a changed generator
// bumps its version and the old files are simply no longer read.
#pragma once

#include "platform/render/texture_generator.h"

#include <filesystem>
#include <string_view>

namespace platform {

class TextureCache {
public:
    // The cached image, or a freshly generated one (then stored). An unknown name gives an empty image.
    static TextureImage get(std::string_view name, int size = 256);
    // Where the files go; empty when the environment names no home or cache folder.
    static std::filesystem::path folder();
};

} // namespace platform
