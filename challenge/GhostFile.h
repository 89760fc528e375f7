// GhostFile: a GhostTrack as a file in the user folder. A versioned header names the
// level, the bike, the sample step and the paths of the bike's objects; the samples follow
// as differences from the sample before, packed with zlib; a CRC-32 of everything before
// it closes the file. Reading checks all of it and says in one line what was wrong.
#pragma once

#include "challenge/GhostTrack.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class GhostFile {
public:
    static constexpr std::string_view magic{"VCGHOST\n", 8};
    static constexpr std::uint32_t version = 1;
    // Unpacked samples a file may hold: a bike of a few hundred parts for half an hour at
    // 50 samples a second stays below; a file asking for more is no ghost of ours.
    static constexpr std::uint64_t maxSampleBytes = 128ull << 20;

    static std::string encode(const GhostTrack& track, std::string_view level, std::string_view bike);
    // The track, or nothing with `error` saying why (bad header, wrong level, bike or step,
    // checksum, truncated data).
    static std::optional<GhostTrack> decode(std::string_view bytes, std::string_view level, std::string_view bike,
                                            float stepSeconds, std::string& error);

    // Where the ghost of a level and bike lives: <user folder>/ghosts/<level>.<bike>.ghost.
    static std::filesystem::path pathFor(const std::filesystem::path& userFolder, std::string_view level,
                                         std::string_view bike);
    // Written to a temporary file and renamed over the old one, so a ghost is whole or absent.
    static bool write(const std::filesystem::path& file, const std::string& bytes);
    static std::optional<std::string> read(const std::filesystem::path& file);
};
