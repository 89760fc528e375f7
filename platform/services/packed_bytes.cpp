/*
 * Packs byte strings into zlib streams, unpacks them and takes their CRC-32. The packed text does
 * not come with its unpacked length, so a caller has to keep that and pass it to inflate.
 */
#include "platform/services/packed_bytes.h"

#include <zlib.h>

namespace platform {

std::string PackedBytes::deflate(std::string_view bytes) {
    // Even empty input packs to a few bytes of header and checksum, so an empty result means
    // failure.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::optional<std::string> PackedBytes::inflate(std::string_view packed, std::size_t size) {
    std::string out(size, '\0');
    uLongf got = static_cast<uLongf>(size);
    // A zero-length buffer is fine for zlib but not for data(); keep one byte of room.
    if (size == 0) out.resize(1);
    const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                                  reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()));
    // A stream shorter than `size` still ends in Z_OK, so the count is compared too.
    if (status != Z_OK || got != size) return std::nullopt;
    out.resize(size);
    return out;
}

std::uint32_t PackedBytes::crc32(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace platform
