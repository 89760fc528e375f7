// ByteHash: a 64-bit FNV-1a hash of the bytes put in, for the renderer's keys (which mesh a
// renderer shares, which items a static batch holds). Keys only: not for anything that must
// withstand a chosen input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class ByteHash {
public:
    void bytes(const void* data, std::size_t count) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < count; ++i) mix(b[i]);
    }
    // A run of bytes and its length, so that runs split differently hash differently.
    void run(const void* data, std::size_t count) {
        bytes(data, count);
        mix(count);
    }
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        mix(0);
    }
    std::uint64_t value() const { return h_; }

private:
    void mix(std::uint64_t v) { h_ = (h_ ^ v) * 0x100000001b3ull; }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

} // namespace platform
