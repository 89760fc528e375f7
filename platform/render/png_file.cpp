// PNG writing through stb_image_write (its implementation lives in the system's libstb).
#include "platform/render/png_file.h"

#include "platform/core/log.h"

#include <stb_image_write.h>

namespace platform {

bool PngFile::write(const std::filesystem::path& file, const TextureImage& image) {
    if (image.empty() || image.width <= 0 || image.height <= 0) {
        Log::error("screenshot: there is no rendered frame to write to " + file.string());
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::error("screenshot: cannot write " + file.string());
        return false;
    }
    return true;
}

} // namespace platform
