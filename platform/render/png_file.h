// PNG files of rendered frames (screenshots).
#pragma once

#include "platform/render/texture_generator.h"

#include <filesystem>

namespace platform {

class PngFile {
public:
    // Writes an RGBA image stored top row first. False (and a log line) when it cannot.
    static bool write(const std::filesystem::path& file, const TextureImage& image);
};

} // namespace platform
