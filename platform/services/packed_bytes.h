// PackedBytes: compression and checksums for the game's own binary files in the user
// folder (ghost runs), over zlib. Plain functions on byte strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PackedBytes {
public:
    static std::string deflate(std::string_view bytes);
    // Nothing when `packed` is not a zlib stream that unpacks to exactly `size` bytes.
    static std::optional<std::string> inflate(std::string_view packed, std::size_t size);
    static std::uint32_t crc32(std::string_view bytes);
};

} // namespace platform
