// The on-disk texture cache; see texture_cache.h.
#include "platform/render/texture_cache.h"

#include "platform/core/log.h"
#include "platform/services/user_folder.h"

#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Serves generated textures from disk when a matching file exists, and otherwise generates and
// stores them. get() works out the path, tries read(), and falls back to the generator followed by
// write(). A cache that cannot be located, read or written costs only the time to generate, since
// the image is returned either way. Each file holds these eight bytes, two 32-bit integers for
// width and height, then the raw pixels.
constexpr char kMagic[8] = {'V', 'C', 'T', 'E', 'X', '0', '0', '1'};

std::filesystem::path fileFor(std::string_view name, int size) {
    const std::filesystem::path dir = TextureCache::folder();
    // An empty path tells get() that there is no cache folder, and it then skips both reading and
    // writing.
    if (dir.empty()) return {};
    return dir / ("v" + std::to_string(TextureGenerator::version) + "-" + std::string(name) + "-" +
                  std::to_string(size) + ".rgba");
}

bool read(const std::filesystem::path& file, int size, TextureImage& image) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char magic[sizeof kMagic];
    std::int32_t header[2] = {0, 0};
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // Checked before the resize, so the buffer is sized by the request and not by what the file
    // claims. The integers are in the machine's own byte order.
    if (!in || std::string_view(magic, sizeof magic) != std::string_view(kMagic, sizeof kMagic) ||
        header[0] != size || header[1] != size) {
        return false;
    }
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    in.read(reinterpret_cast<char*>(image.rgba.data()), static_cast<std::streamsize>(image.rgba.size()));
    // Missing pixels fail the stream and a leftover byte fails the peek: a file for size 256 must
    // be exactly 16 + 262144 bytes long.
    if (!in || in.peek() != std::ifstream::traits_type::eof()) {
        image = {};
        return false;
    }
    return true;
}

void write(const std::filesystem::path& file, const TextureImage& image) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and renamed into place, so a reader never sees half a file.
    const std::filesystem::path part = file.string() + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::int32_t header[2] = {image.width, image.height};
        out.write(kMagic, sizeof kMagic);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(image.rgba.data()), static_cast<std::streamsize>(image.rgba.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, ec);
            Log::warning("texture cache: cannot write " + part.string());
            return;
        }
    }
    // The block above ends first, so the stream is closed before the file takes its final name.
    std::filesystem::rename(part, file, ec);
    if (ec) std::filesystem::remove(part, ec);
}

} // namespace

std::filesystem::path TextureCache::folder() {
    const std::filesystem::path cache = UserFolder::cache();
    return cache.empty() ? cache : cache / "textures";
}

TextureImage TextureCache::get(std::string_view name, int size) {
    // Only the generator's own names make file names: nothing from content reaches a path.
    if (!TextureGenerator::known(name) || size <= 0) return {};
    const std::filesystem::path file = fileFor(name, size);
    TextureImage image;
    if (!file.empty() && read(file, size, image)) return image;
    image = TextureGenerator::generate(name, size);
    if (!file.empty() && !image.empty()) write(file, image);
    return image;
}

} // namespace platform
